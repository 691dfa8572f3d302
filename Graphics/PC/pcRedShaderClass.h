// pcRedShaderClass<Derived>: what every shader class has in common: the
// class statics (type hash, definition, render-path tables), the prototype
// and its registration, Create, SelectPath and the built-in definition.
//
//   class pcClearShader : public pcRedShaderClass<pcClearShader> {
//   public:
//       static constexpr const char* kTypeName = "clear";
//       static constexpr const char* kDescriptorName = nullptr;        // always built in
//       static constexpr int32_t kFlags = 0x00;
//       static constexpr ShaderTechniqueRow kRows[] = {{1, {0x11}}};
//       static void FillTables(ShaderPathTables& t);                  // entry i = level i
//       void Setup(const ShaderCreateArgs& args);                       // the instance's own fields
//       uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }
//   };
//   pcClearShader::Register();    // in RegisterShaderClasses (ShaderClassList.cpp)
//
// Main thread only.
#pragma once

#include <cstdint>
#include <iterator>

#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedShaderDef.h"
#include "base/NameHash.h"

template <class Derived>
class pcRedShaderClass : public pcRedShader {
public:
    static uint32_t TypeHash() { return HashName(Derived::kTypeName); }
    static pcRedShaderDef& Definition() {
        static pcRedShaderDef s_definition(Derived::kDescriptorName);
        return s_definition;
    }
    static ShaderPathTables& Tables() {
        static ShaderPathTables s_tables;
        return s_tables;
    }
    // Builds and registers the prototype once, then fills the path tables.
    static void Register() {
        static const bool s_registered = [] {
            const uint32_t hash = TypeHash();
            static Derived s_prototype;
            RegisterShaderPrototype(hash, &s_prototype);
            Derived::FillTables(Tables());
            (void)Definition();
            return true;
        }();
        (void)s_registered;
    }

    uint32_t GetTypeHash() const override { return TypeHash(); }
    pcRedShaderDef* GetDefinition() override { return &Definition(); }
    void SelectPath() override { SelectRenderPath(this, Tables()); }
    pcRedShader* Create(const ShaderCreateArgs& args) override {
        auto* shader = new Derived;
        shader->SelectPath();
        shader->Setup(args);
        return shader;
    }
    void BuildDefaultDefinition() override {
        Definition().Build(Derived::kFlags, static_cast<uint32_t>(std::size(Derived::kRows)), Derived::kRows);
    }

    // The instance's own set-up from the creation arguments (a class hides it with its own).
    void Setup(const ShaderCreateArgs&) {}
};
