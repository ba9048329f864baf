// The free-format (list-directed) reader behind try_read_free, over any
// source of records; the rules are those documented in recio/recio.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "recio/recio.h"

namespace recio::detail {

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Makes the next record current. End when there is none; Error (with a
  // message) when it cannot be read.
  virtual Iostat next(std::string_view& record, std::string& message) = 0;
};

struct ListOutcome {
  Iostat status = Iostat::Ok;
  std::string message;
};

ListOutcome read_list(RecordSource& source, const Item* items, std::size_t count);

}  // namespace recio::detail
