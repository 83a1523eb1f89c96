#pragma once
// The service objects of the whole run: the sound service with its fourteen
// clips, analytics and the social bridge. Created once at start-up (after
// World::Clear again), never by scene builders; they survive scene changes.
// A second call while they exist does nothing.
namespace services {
void AddServiceObjects();
}
