// Stand-in for the camera manager until the camera subsystem is built: it keeps
// the view count and the enable switch; there are no cameras behind the views.
#include "Source/control/CameraManager.h"

namespace {
CameraManager* s_cameraManager = nullptr;
}

CameraManager* CreateCameraManager(int viewCount) {
    delete s_cameraManager;
    s_cameraManager = new CameraManager(viewCount == 2 ? 2 : 1);
    return s_cameraManager;
}

void DestroyCameraManager() {
    delete s_cameraManager;
    s_cameraManager = nullptr;
}

CameraManager* GetCameraManager() { return s_cameraManager; }
