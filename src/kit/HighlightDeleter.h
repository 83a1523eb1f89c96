#pragma once
// What a highlight needs from the screen that owns it when its delete button
// is pressed: the recording screen removes the highlight and its clip, and
// records it again from its microphone badge.
class HighlightCode;

class HighlightDeleter {
public:
    virtual ~HighlightDeleter() = default;
    virtual void DeleteHighlight(HighlightCode& highlight) = 0;
    // A press and its release on the spot's microphone badge.
    virtual void ReRecordDown(HighlightCode&, int /*pointerId*/) {}
    virtual void ReRecordUp(int /*pointerId*/) {}
};
