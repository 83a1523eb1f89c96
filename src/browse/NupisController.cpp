// The hub's start-up, entry slide and tile taps.
#include "browse/NupisController.h"

#include "browse/CategoryPhotos.h"
#include "kit/PackPanel.h"
#include "core/PrefKeys.h"
#include "core/Static_Val.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/Wiring.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace vp;

// Start and the tap handlers use these without null tests. Nature and Hygiene are required as
// well, although Start may remove them for the youngest.
bool NupisController::CheckWiring() {
    return vp::CheckWires(*this, "NupisController",
                   {{"Animal", Animal}, {"Color", Color}, {"Food", Food}, {"Nature", Nature},
                    {"Body", Body}, {"Clothes", Clothes}, {"Hygiene", Hygiene},
                    {"Transport", Transport}, {"Toys", Toys}, {"NupiTemplate", NupiTemplate},
                    {"Content", Content}, {"FirebasePatcher", FirebasePatcher},
                    {"NupiScroll", NupiScroll}});
}

void NupisController::Start() {
    // The scroll view starts unrestricted, so this offset holds until the
    // entry countdown switches it to elastic and the row slides in.
    Content->localPosition = {1500, 0};
    // Clears the choice of an earlier visit, so category and photo index both start as unset.
    Static_Val::SelectedCategory = PhotoCategory::None;
    Static_Val::LastImage = -1;
    // SlideAfter is still the full countdown here: 0.25 + 0.35 makes the own tile pop 0.6 seconds
    // in, after the row has been released to slide.
    Invoke("HighlightNupi", SlideAfter + 0.35f, [this] { HighlightNupi(); });
    ShowNupi();
    AddTileHandler(Animal, PhotoCategory::Animals);
    AddTileHandler(Color, PhotoCategory::Colors);
    AddTileHandler(Food, PhotoCategory::Food);
    AddTileHandler(Body, PhotoCategory::Body);
    AddTileHandler(Clothes, PhotoCategory::Clothes);
    AddTileHandler(Transport, PhotoCategory::Transport);
    AddTileHandler(Toys, PhotoCategory::Toys);
    // Below age 2 both tiles go and their pointers become null, so they must not get handlers;
    // that is why they are wired only in the other branch.
    if (Prefs::GetInt(PrefKeys::Age) < 2) {
        GameObject::Destroy(Nature);
        GameObject::Destroy(Hygiene);
        Nature = Hygiene = nullptr;
    } else {
        AddTileHandler(Nature, PhotoCategory::Nature);
        AddTileHandler(Hygiene, PhotoCategory::Hygiene);
    }
}

void NupisController::Update() {
    if (SlideAfter <= 0) return;
    SlideAfter -= Time::deltaTime();
    if (SlideAfter <= 0) {
        NupiScroll->movementType = MovementType::Elastic;
        NupiScroll->elasticity = 0.25f;
    }
}

// Plays the own tile's tap animation as a pointer to it, without selecting anything.
void NupisController::HighlightNupi() {
    if (auto* a = NupiTemplate->GetComponent<Animator>()) a->SetTrigger("Click");
}

void NupisController::ShowNupi() {
    auto* animator = NupiTemplate->GetComponent<Animator>();
    if (auto* b = NupiTemplate->GetComponentInChildren<Button>(true))
        b->onClick.Connect(this, [this, animator] { SelectCategory(animator, PhotoCategory::User); });
    // The scene builds this label empty; the child's name is filled in here.
    if (auto* t = NupiTemplate->GetComponentInChildren<Text>(true))
        t->text = Prefs::GetString(PrefKeys::Username);
}

void NupisController::AddTileHandler(GameObject* tile, PhotoCategory category) {
    // Looked up once and kept by the handler. It may be null, which SelectCategory tests before
    // using it.
    auto* animator = tile->GetComponent<Animator>();
    if (auto* b = tile->GetComponentInChildren<Button>(true))
        b->onClick.Connect(this, [this, animator, category] { SelectCategory(animator, category); });
}

void NupisController::SelectCategory(Animator* animator, PhotoCategory category) {
    // Own photos need no content pack, so only sample categories are checked, against the key for
    // the current age. This path leaves Loading false, so the tiles still react after the panel
    // was opened.
    if (category != PhotoCategory::User) {
        int age = Prefs::GetInt(PrefKeys::Age);
        if (!Prefs::HasKey(PrefKeys::ResourcesDownloaded(age))) {
            Static_Val::SelectedCategory = category;
            OpenPatcher();
            return;
        }
    }
    Static_Val::LogEvent(browse::CategoryClickEvent(category));
    // Further taps during the one-second wait stop here, so a second tile cannot change the
    // category or start another load. Nothing in this class resets the flag; a newly built hub
    // starts with it false.
    if (Loading) return;
    Loading = true;
    if (animator) animator->SetTrigger("Click");
    Static_Val::SelectedCategory = category;
    Invoke("LoadSceneAfter", 1.f, [this] { LoadSceneAfter(); });
}

void NupisController::OpenPatcher() {
    // Switched on before the panel is looked up and started. Without a PackPanel it is switched
    // off again, so the hub is not left behind an overlay that does nothing.
    FirebasePatcher->SetActive(true);
    if (auto* panel = FirebasePatcher->GetComponent<PackPanel>()) {
        panel->Control();
        return;
    }
    Log::Warning("Content pack for age band " + std::to_string(Prefs::GetInt(PrefKeys::Age)) +
                 " is not on this device and the patcher cannot fetch it");
    FirebasePatcher->SetActive(false);
}

// Takes no argument: the category screen reads the choice from Static_Val::SelectedCategory,
// stored before the delay began.
void NupisController::LoadSceneAfter() { World::Get().LoadScene("Category"); }
