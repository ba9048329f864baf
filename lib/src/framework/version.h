#pragma once

#include <string>

// Version of the application framework.
const std::string& ToolsVersionStr();
