// How a qev_pairs fuzz input becomes the files of a qev_overlap run, shared
// by the fuzz target and the test that replays its stored inputs.
//
// The input is cut at lines "----" into up to six parts:
//   0  four lines: torbital of type a, torbital of type b, map, weights
//   1  the xyz geometry of both types (m.xyz)
//   2  their orbital file (m.orb)
//   3  their charge file, neutral and charged alike (m.q)
//   4  the first position file (A.pos)
//   5  the second position file (B.pos; the first again when absent)
// The description (types.xml) names two types, "a" and "b", from these
// files with the keys of part 0; a line left out leaves its key out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qev_pairs {

inline std::vector<std::string> parts_of(const std::string& input) {
  std::vector<std::string> parts(1);
  std::size_t at = 0;
  while (at <= input.size()) {
    std::size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(at, end - at);
    if (line == "----")
      parts.emplace_back();
    else
      parts.back() += line + (end < input.size() ? "\n" : "");
    at = end + 1;
  }
  parts.resize(6);
  if (parts[5].empty()) parts[5] = parts[4];
  return parts;
}

// XML text content: the characters the markup would take otherwise escaped.
inline std::string xml_text(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '>')
      out += "&gt;";
    else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
      out += c;
  }
  return out;
}

// (file name, content) of every file the run reads.
inline std::vector<std::pair<std::string, std::string>> files_of(const std::string& input) {
  const std::vector<std::string> parts = parts_of(input);
  std::vector<std::string> keys;
  for (std::size_t at = 0; at <= parts[0].size() && keys.size() < 4;) {
    std::size_t end = parts[0].find('\n', at);
    if (end == std::string::npos) end = parts[0].size();
    keys.push_back(parts[0].substr(at, end - at));
    at = end + 1;
  }
  keys.resize(4);
  auto key = [](const char* name, const std::string& value) {
    return value.empty() ? std::string() : "<" + std::string(name) + ">" + xml_text(value) + "</" + name + ">\n";
  };
  std::string xml = "<molecules>\n";
  for (int t = 0; t < 2; ++t) {
    xml += "<molecule>\n<name>" + std::string(t == 0 ? "a" : "b") + "</name>\n<coordinates>m.xyz</coordinates>\n";
    xml += "<orbitals>m.orb</orbitals>\n<qneutral>m.q</qneutral>\n<qcharged>m.q</qcharged>\n";
    xml += key("torbital", keys[static_cast<std::size_t>(t)]) + key("map", keys[2]) + key("weights", keys[3]);
    xml += "</molecule>\n";
  }
  xml += "</molecules>\n";
  return {{"types.xml", xml}, {"m.xyz", parts[1]}, {"m.orb", parts[2]},
          {"m.q", parts[3]},  {"A.pos", parts[4]}, {"B.pos", parts[5]}};
}

}  // namespace qev_pairs
