// Library text sources on disk and in the built-in resources.
#include "core/TextHandler.h"

#include "platform/files/Paths.h"
#include "platform/log/Log.h"

std::string TextHandler::ReadFromResources() {
    auto text = vp::BuiltinResources::ReadText("Data");
    if (!text) {
        vp::Log::Error("Built-in library text \"Data\" is missing");
        return {};
    }
    // The string is part of `text`, not a local of its own, so without the move it would be
    // copied.
    return std::move(*text);
}

std::string TextHandler::ReadFromFile(const std::string& path) {
    auto text = vp::ReadWholeFile(path);
    if (!text) {
        vp::Log::Error("Cannot read library text: " + path);
        // A text that was read but is empty looks the same to the caller, only without the log
        // line.
        return {};
    }
    return std::move(*text);
}
