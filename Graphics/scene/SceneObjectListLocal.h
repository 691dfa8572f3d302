// The scene manager's list of filed objects, as the scene-object and
// scene-manager stand-ins share it (RedSceneObject.cpp, RedSceneManagerStandIn.cpp).
#pragma once

class RedSceneObject;

void FileSceneObject(RedSceneObject* object);
void UnfileSceneObject(RedSceneObject* object);
