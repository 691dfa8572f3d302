// Small glTF 2.0 assets for tests: accessors over one buffer, the JSON around
// them, and the buffer embedded as a base64 "data:" URI, written beside as a
// ".bin", or packed with the JSON into a ".glb".
//
//   GltfFixture g;
//   int pos = g.Floats(positions, "VEC3");   int idx = g.U16s(indices, "SCALAR");
//   std::string text = g.Json(R"("meshes": [{"primitives": [{"attributes": {"POSITION": )" + ... );
//   dir.Write("models/cube.gltf", text);
//
// `Json(rest)` wraps `rest` (the members after "asset", without braces) with
// the asset, buffers, bufferViews and accessors members.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class GltfFixture {
public:
    std::string bin;

    int Floats(const std::vector<float>& v, const char* type) { return Add(v.data(), v.size() * 4, 5126, Count(v.size(), type), type); }
    int U16s(const std::vector<uint16_t>& v, const char* type) { return Add(v.data(), v.size() * 2, 5123, Count(v.size(), type), type); }
    int U8s(const std::vector<uint8_t>& v, const char* type) { return Add(v.data(), v.size(), 5121, Count(v.size(), type), type); }
    // An accessor with explicit fields (for broken ones): count elements from `offset` in view `view`.
    int Raw(int view, int offset, int componentType, int count, const char* type) {
        accessors_.push_back("{\"bufferView\": " + std::to_string(view) + ", \"byteOffset\": " + std::to_string(offset) +
                             ", \"componentType\": " + std::to_string(componentType) + ", \"count\": " + std::to_string(count) +
                             ", \"type\": \"" + type + "\"}");
        return static_cast<int>(accessors_.size()) - 1;
    }
    int LastView() const { return static_cast<int>(views_.size()) - 1; }

    // buffer: "embed" (data URI), or the file name of a ".bin" the caller writes from `bin`.
    std::string Json(const std::string& rest, const std::string& buffer = "embed") const {
        std::string uri = buffer == "embed" ? "data:application/octet-stream;base64," + Base64(bin) : buffer;
        std::string out = "{\"asset\": {\"version\": \"2.0\"},\n\"buffers\": [{\"byteLength\": " + std::to_string(bin.size());
        if (!buffer.empty()) out += ", \"uri\": \"" + uri + "\"";
        out += "}],\n\"bufferViews\": [" + Join(views_) + "],\n\"accessors\": [" + Join(accessors_) + "]";
        if (!rest.empty()) out += ",\n" + rest;
        return out + "\n}\n";
    }
    // A ".glb": the JSON (buffer without URI) and the binary chunk.
    std::string Glb(const std::string& rest) const {
        std::string json = Json(rest, "");
        while (json.size() % 4) json += ' ';
        std::string data = bin;
        while (data.size() % 4) data += '\0';
        std::string out = "glTF";
        Put(out, 2);
        Put(out, static_cast<uint32_t>(12 + 8 + json.size() + 8 + data.size()));
        Put(out, static_cast<uint32_t>(json.size()));
        out += "JSON" + json;
        Put(out, static_cast<uint32_t>(data.size()));
        out += std::string("BIN\0", 4) + data;
        return out;
    }

    static std::string Base64(const std::string& in) {
        static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        size_t i = 0;
        for (; i + 2 < in.size(); i += 3) {
            const uint32_t v = static_cast<uint8_t>(in[i]) << 16 | static_cast<uint8_t>(in[i + 1]) << 8 | static_cast<uint8_t>(in[i + 2]);
            for (int s = 18; s >= 0; s -= 6) out += k[(v >> s) & 63];
        }
        if (i < in.size()) {
            uint32_t v = static_cast<uint8_t>(in[i]) << 16;
            if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
            out += k[(v >> 18) & 63];
            out += k[(v >> 12) & 63];
            out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
            out += '=';
        }
        return out;
    }

private:
    static int Count(size_t values, const char* type) {
        const std::string t = type;
        const size_t per = t == "SCALAR" ? 1 : t == "VEC2" ? 2 : t == "VEC3" ? 3 : t == "VEC4" ? 4 : t == "MAT4" ? 16 : 1;
        return static_cast<int>(values / per);
    }
    int Add(const void* data, size_t bytes, int componentType, int count, const char* type) {
        while (bin.size() % 4) bin += '\0';
        views_.push_back("{\"buffer\": 0, \"byteOffset\": " + std::to_string(bin.size()) + ", \"byteLength\": " + std::to_string(bytes) + "}");
        bin.append(static_cast<const char*>(data), bytes);
        return Raw(static_cast<int>(views_.size()) - 1, 0, componentType, count, type);
    }
    static std::string Join(const std::vector<std::string>& v) {
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) out += (i ? ",\n " : "") + v[i];
        return out;
    }
    static void Put(std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    std::vector<std::string> views_;
    std::vector<std::string> accessors_;
};
