// The app's version string, shown in logs and the settings panel.
namespace app {
const char* Version() { return "0.1.0"; }
}  // namespace app
