// What the animation bank table tells the objects that keep parts of its
// banks (animated model instances, model animators) when the banks go.
#pragma once

// Every live user drops its skeletons and animations.
void ForgetAnimationUsers();
// Users in [begin, end) or made during a level are forgotten (their level's heaps go).
void DropAnimationUsersIn(const void* begin, const void* end);
