#pragma once
// What the hub needs from the content-pack panel on its patcher object (here,
// below both, so that neither screen folder includes the other): one
// call that decides what the panel shows (the download question, a notice
// that there is no connection, or nothing when the pack is already here).
// The content-pack controller implements it next to being a component, so
// the hub finds it with GetComponent<PackPanel>().
class PackPanel {
public:
    virtual ~PackPanel() = default;
    virtual void Control() = 0;
};
