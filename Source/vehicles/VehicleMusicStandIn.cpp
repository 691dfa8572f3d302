// Stand-in for the vehicle music until it is built: the class part takes no property and the object keeps what
// its last update was given; no track plays.
#include "Source/vehicles/VehicleMusic.h"
#include "Source/vehicles/VehicleMusicClass.h"

bool VehicleMusicClass::SetProperty(uint32_t, const char*) { return false; }

VehicleMusic::VehicleMusic(const VehicleMusicClass* cls) : class_(cls) {}

VehicleMusic::~VehicleMusic() = default;

void VehicleMusic::Update(float dt, const VehicleMusicClass* cls, bool soleLocalPilot, float speed, int32_t side) {
    if (cls != nullptr) class_ = cls;
    ++last_.count;
    last_.dt = dt;
    last_.soleLocalPilot = soleLocalPilot;
    last_.speed = speed;
    last_.side = side;
}
