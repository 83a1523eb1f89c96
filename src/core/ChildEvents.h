#pragma once
// Analytics events whose names tell something about the child: its gender or
// its age band (the profile's "kid_gender_girl", "kid_age_4_5", the play
// button's "play_button_0_24m", the age path's "click_age_4_5_on_path").
// Before the parent's consent none of them is recorded, sent or printed; the
// console never shows their names.
#include <string>

bool EventNamesTheChild(const std::string& name);
