// The factory of the level's "reflection" regions: it registers itself with
// the world's region factories while it lives. Renderer start-up makes it,
// shutdown deletes it.
//
//   auto* f = new ReflectionRegionFactory("reflection");
//   delete f;
//
// Main thread only.
#pragma once

class ReflectionRegionFactory {
public:
    explicit ReflectionRegionFactory(const char* name);
    ~ReflectionRegionFactory();
    ReflectionRegionFactory(const ReflectionRegionFactory&) = delete;
    ReflectionRegionFactory& operator=(const ReflectionRegionFactory&) = delete;

    const char* GetName() const { return name_; }
    static int LiveCount();

private:
    const char* name_;
};
