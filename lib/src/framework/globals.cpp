/*
 * Defines the program-wide settings and the text templates that Application fills in for manual
 * pages and TeX fragments. The templates are boost::format strings: their placeholders must match
 * the arguments Application supplies, or formatting throws.
 */
#include "framework/globals.h"

#ifndef TAVRO_URL
#define TAVRO_URL ""
#endif
#ifndef TAVRO_CONTACT_EMAIL
#define TAVRO_CONTACT_EMAIL ""
#endif

namespace globals {

bool verbose = false;
bool KORVA_MKL = false;

std::string url = TAVRO_URL;
std::string email = TAVRO_CONTACT_EMAIL;

namespace man {
std::string header = ".TH \"%1%\" 1 \"\" \"Version: %2%\"\n\n";
std::string name =
    ".SH NAME\n\n.P\n%1% \\- Part of the TAVRO package\n\n.P\nFor more info please visit %2%\n\n";
std::string synopsis = "\n.SH SYNOPSIS\n\n.P\n\\fB%1%\\fR [\\fIOPTION\\fR] [\\fIARGUMENT\\fR]\n";
std::string description = "\n.SH DESCRIPTION\n\n.P\n%1%\n";
std::string options = "\n.SH OPTIONS\n";
// After .TP, troff takes the bold label line as the tag and sets the following text indented
// beside or below it.
std::string option = ".TP\n\\fB%1%\\fR\n%2%\n";
std::string authors =
    "\n.SH AUTHORS\n\n.P\nWritten and maintained by the TAVRO Development Team <%1%>\n";
std::string copyright = "";
}  // namespace man

namespace tex {
std::string section = "\n\\subsection{%1%}";
std::string label = "\n\\label{prog:%1%}";
std::string description = "\n%1%";
std::string option = "\n\\item[ ] \\texttt{%1%} %2%";
std::string options = "\n\\begin{compactitem}%1%\n\\end{compactitem}\n";
}  // namespace tex

}  // namespace globals
