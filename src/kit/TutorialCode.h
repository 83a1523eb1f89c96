#pragma once
// A hint overlay shown only during the first visits: its animation gets the
// integer "Tutorial" (which visit this is) and the trigger "Play". The
// preference "Tutorial" counts the showings; 4 or more (1001 once the main
// menu has opened again, or after a skip) means it is over for good.
#include "platform/engine/Component.h"

class TutorialCode : public vp::Component {
public:
    void Start() override;
    void SkipTutorial();
};
