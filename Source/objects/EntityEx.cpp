#include "Source/objects/EntityEx.h"

#include "Source/net/NetRoles.h"
#include "Source/objects/ObjectIdTable.h"

#include "Source/net/NetServices.h"

EntityEx::EntityEx(uint32_t objectId, EntityClass* entityClass) : objectId_(objectId), class_(entityClass) {
    if (objectId_ == 0) return;
    if (IsMultiplayerClient()) ObjectIdTable::InsertClientCopy(objectId_, this);
    else ObjectIdTable::Insert(objectId_, this);
}

EntityEx::~EntityEx() {
    // Only the entry that names this object goes (not a namesake's).
    if (objectId_ != 0) ObjectIdTable::Remove(objectId_, this);
}
