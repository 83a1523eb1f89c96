#pragma once
// Reads whole library texts: the built-in "Data" resource or a file such as
// the downloaded "Data.txt". A text that cannot be read comes back empty,
// with a log line, which the JSON reader then refuses.
#include <string>

class TextHandler {
public:
    static std::string ReadFromResources();
    static std::string ReadFromFile(const std::string& path);
};
