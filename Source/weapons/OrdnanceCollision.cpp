// The weapons' answers to the collision manager's ordnance updater
// (Source/collision/CollisionLevelServices.h).
#include "Source/collision/CollisionLevelServices.h"
#include "Source/weapons/Ordnance.h"

KtlList<Ordnance>::Node& GetOrdnanceCollisionLink(Ordnance* ordnance) { return ordnance->GetCollisionLink(); }
bool StepOrdnanceCollision(Ordnance* ordnance) { return ordnance->CollideStep(); }
void DestroyFinishedOrdnance(Ordnance* ordnance) { ordnance->Destroy(); }
