#pragma once
// What a highlight needs from the screen that owns it when its delete button
// is pressed: the recording screen removes the highlight and its clip.
class HighlightCode;

class HighlightDeleter {
public:
    virtual ~HighlightDeleter() = default;
    virtual void DeleteHighlight(HighlightCode& highlight) = 0;
};
