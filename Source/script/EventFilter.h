// Filter node of an event: passes the event on to its children when its
// matcher accepts the subject and argument (the matcher interface is
// described in Event.h). The filter owns its matcher's key and releases it
// when it goes away.
#pragma once

#include "Source/script/Event.h"

template <class Subject, class Arg>
template <class Matcher>
class EventManager::Event<Subject, Arg>::Filter : public EventManager::Event<Subject, Arg>::Callback {
public:
    explicit Filter(const Matcher& matcher) : matcher_(matcher) {}
    ~Filter() override { matcher_.ReleaseKey(); }

    const char* GetFilterKind() const override { return Matcher::Kind(); }
    const void* GetMatcherType() const override { return MatcherType(); }
    bool Accept(Subject* subject, Arg* arg) override { return matcher_.Accept(subject, arg); }

    Matcher& GetMatcher() { return matcher_; }
    static const void* MatcherType() {
        static const char tag = 0;
        return &tag;
    }

private:
    Matcher matcher_;
};
