// The class and object lists of the presentation patches (grass patches and
// dust volumes): their level-discard step, their move into a host's client
// view and their level-unload step. A class kind has `classLink`, Release()
// (render side, shared set and task go) and HasSet(); an object kind its
// list link and the scene slots.
//
//   patch_detail::DropIn(s_classes, &Class::classLink, s_objects, &Object::link, begin, end);
//   patch_detail::MoveToClientView(s_classes, s_objects);
//   patch_detail::ReleaseAll(s_classes, &Class::classLink, s_objects);
#pragma once

#include "Source/net/NetHostServices.h"
#include "base/KtlList.h"
#include "base/MemHeap.h"

namespace patch_detail {

template <class C, class O>
void DropIn(KtlList<C>& classes, typename KtlList<C>::Node C::*classLink, KtlList<O>& objects,
            typename KtlList<O>::Node O::*objectLink, const void* begin, const void* end) {
    for (typename KtlList<C>::Iterator it(classes); it.Get() != nullptr;) {
        C* c = it.Get();
        it.Next();
        if (!LiesInSpan(c, begin, end)) continue;
        c->Release();
        classes.Remove(&(c->*classLink));
    }
    for (typename KtlList<O>::Iterator it(objects); it.Get() != nullptr;) {
        O* o = it.Get();
        it.Next();
        if (LiesInSpan(o, begin, end)) objects.Remove(&(o->*objectLink));
    }
}

template <class C, class O>
void MoveToClientView(KtlList<C>& classes, KtlList<O>& objects) {
    for (typename KtlList<O>::Iterator it(objects); it.Get() != nullptr; it.Next()) it.Get()->RemoveFromScene();
    NetBeginClientView();
    for (typename KtlList<O>::Iterator it(objects); it.Get() != nullptr; it.Next()) it.Get()->AddToScene();
    NetEndClientView();
    for (typename KtlList<C>::Iterator it(classes); it.Get() != nullptr; it.Next())
        if (it.Get()->HasSet()) it.Get()->Stop();
    NetBeginClientView();
    for (typename KtlList<C>::Iterator it(classes); it.Get() != nullptr; it.Next())
        if (it.Get()->HasSet()) it.Get()->Start(0, 0);
    NetEndClientView();
}

// The classes lie in the level heaps: nothing of theirs outlives the level.
template <class C, class O>
void ReleaseAll(KtlList<C>& classes, typename KtlList<C>::Node C::*classLink, KtlList<O>& objects) {
    while (!classes.IsEmpty()) {
        C* c = classes.FirstObject();
        c->Release();
        classes.Remove(&(c->*classLink));
    }
    while (!objects.IsEmpty()) objects.Remove(objects.First());
}

}  // namespace patch_detail
