#pragma once
// The service objects that scenes carry: the sound service with its fourteen
// clips, analytics, and the push and social bridges. Only the first copy of
// the sound and analytics objects lives on; later copies remove themselves.
namespace services {
void AddServiceObjects();
}
