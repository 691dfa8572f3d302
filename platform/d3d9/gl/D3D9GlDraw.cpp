// The GL device's draws: Direct3D 9's fixed-function states, stages,
// transforms and lights mapped onto GL's, sent only when they changed.
#include "platform/d3d9/gl/D3D9GlLocal.h"
#include "platform/win32/PlatformAllocScope.h"

#include "platform/d3d9/D3D9Formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Direct3D 9 passes float render states as the raw bits of a DWORD, so they are copied over bit
// for bit; a numeric cast would be wrong. The bits 0x3F800000 come back as 1.0f.
float FloatOf(DWORD bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// D3DCOLOR packs alpha, red, green, blue from the top byte down, while GL takes red first and
// alpha last. 0x80FF0000 gives {1, 0, 0, 0.502}.
void ColorOf(D3DCOLOR c, float out[4]) {
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// The default covers D3DCMP_ALWAYS and also a value outside the enumeration, so an unknown
// function lets the test pass instead of hiding the geometry.
GLenum CompareOf(DWORD f) {
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// The two BOTH... factors have no case here because one value stands for a pair; ApplyStates
// splits the source factor into two ordinary ones before calling.
GLenum BlendOf(DWORD b) {
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum BlendOpOf(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// The names cross over: Direct3D's INCRSAT stops at the largest value, as GL_INCR does, while its
// plain INCR wraps round, which GL calls GL_INCR_WRAP. The same holds for the decrements.
GLenum StencilOpOf(DWORD op) {
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// Wrapping is the default, so D3DTADDRESS_WRAP and unknown values both repeat the texture.
GLenum AddressOf(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

GLenum ModeOf(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

void Toggle(GLenum cap, bool on) {
    if (on) glEnable(cap);
    else glDisable(cap);
}

// A texture-stage argument as a GL combiner source and operand.
void ArgumentOf(DWORD arg, bool alpha, DWORD stage, GLenum* source, GLenum* operand) {
    // The low bits pick the source and the flags are masked off here; the complement and
    // alpha-replicate flags go into the operand below. GL_TEXTURE means the texture of the unit
    // being set, so the right unit has to be active when the result is sent.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: *source = GL_PRIMARY_COLOR; break;
    case D3DTA_TEXTURE: *source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: *source = GL_CONSTANT; break;
    // No stage runs before stage 0, so Direct3D defines its current colour as the diffuse colour.
    case D3DTA_CURRENT: *source = stage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS; break;
    // Lit for the specular term alone (SpecularAsPrimary), the primary colour is the specular.
    case D3DTA_SPECULAR: *source = GL_PRIMARY_COLOR; break;
    default: *source = GL_PRIMARY_COLOR; break;
    }
    // An alpha combiner takes alpha operands only, so the replicate flag matters just for colour.
    // D3DTA_TEXTURE with both flags in a colour operation becomes GL_TEXTURE with
    // GL_ONE_MINUS_SRC_ALPHA, that is 1 - a in all three channels.
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    const bool useAlpha = alpha || (arg & D3DTA_ALPHAREPLICATE) != 0;
    if (useAlpha) *operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else *operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One stage's colour or alpha operation on GL's combiners.
// specularAdded: Direct3D adds the specular colour after the stages
// (D3DRS_SPECULARENABLE); a stage that selects it alone doubles it.
void CombinerOf(DWORD op, DWORD arg0, DWORD arg1, DWORD arg2, bool alpha, DWORD stage, bool specularAdded) {
    const GLenum modeName = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum scaleName = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    const GLenum srcName[3] = {GLenum(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB), GLenum(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                               GLenum(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
    const GLenum opName[3] = {GLenum(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                              GLenum(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                              GLenum(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
    // The slots follow GL's order, src0 to src2. The third is read just by the interpolating and
    // modulate-add modes; for the others it holds a valid argument that has no effect.
    DWORD args[3] = {arg1, arg2, D3DTA_CURRENT};
    GLenum mode = GL_MODULATE;
    float scale = 1.0f;
    switch (op) {
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
    // GL_REPLACE reads src0 alone, so the second argument has to move into the first slot.
    case D3DTOP_SELECTARG2: mode = GL_REPLACE; args[0] = arg2; break;
    case D3DTOP_MODULATE2X: scale = 2.0f; break;
    case D3DTOP_MODULATE4X: scale = 4.0f; break;
    case D3DTOP_ADD: mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED; scale = 2.0f; break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    // GL_INTERPOLATE computes src0 x src2 + src1 x (1 - src2), which is Direct3D's blend of arg1
    // over arg2 once src2 is the chosen alpha. With an alpha of 0.25, the result is a quarter of
    // arg1 and three quarters of arg2. The next three cases differ just in whose alpha it is.
    case D3DTOP_BLENDDIFFUSEALPHA: mode = GL_INTERPOLATE; args[2] = D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE; break;
    case D3DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE; args[2] = D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE; break;
    case D3DTOP_BLENDFACTORALPHA: mode = GL_INTERPOLATE; args[2] = D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE; break;
    case D3DTOP_BLENDCURRENTALPHA: mode = GL_INTERPOLATE; args[2] = D3DTA_CURRENT | D3DTA_ALPHAREPLICATE; break;
    // GL has no dot product for the alpha combiner. GL_DOT3_RGBA writes the colour result into
    // alpha as well and overrides the alpha combiner, so the modulate set there is merely a legal
    // value.
    case D3DTOP_DOTPRODUCT3: mode = alpha ? GL_MODULATE : GL_DOT3_RGBA; break;
    // Direct3D's weight is arg0, which multiplies arg1, while GL expects the weight in the last
    // slot.
    case D3DTOP_LERP: mode = GL_INTERPOLATE; args[0] = arg1; args[1] = arg2; args[2] = arg0; break;
    // arg1.rgb x arg2.rgb + arg1.a: GL's modulate-add is src0 x src2 + src1.
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        // Just the colour half needs the special form; the alpha half keeps the modulate set
        // above, arg1 x arg2.
        if (!alpha) {
            mode = GL_MODULATE_ADD_ATI;
            args[0] = arg1;
            args[1] = arg1 | D3DTA_ALPHAREPLICATE;
            args[2] = arg2;
        }
        break;
    // arg1 + arg2 - arg1 x arg2 = arg2 x (1 - arg1) + arg1.
    case D3DTOP_ADDSMOOTH:
        mode = GL_MODULATE_ADD_ATI;
        args[0] = arg2;
        args[1] = arg1;
        // Flipping the bit, not setting it, keeps an argument that is already complemented
        // correct: it becomes plain again. With arg1 and arg2 both 0.5 the sum is 0.5 x 0.5 + 0.5
        // = 0.75.
        args[2] = arg1 ^ D3DTA_COMPLEMENT;
        break;
    case D3DTOP_DISABLE: mode = GL_REPLACE; args[0] = D3DTA_CURRENT; break;   // alpha left on
    // An operation without a case above also ends here and multiplies arg1 by arg2 at scale 1.
    default: break;   // MODULATE
    }
    // GL accepts scales of 1, 2 and 4 only. The operations that give GL_REPLACE leave the scale at
    // 1, so doubling yields 2 and stays legal. Alpha is left out because the specular sum affects
    // colour alone.
    if (!alpha && specularAdded && mode == GL_REPLACE && (args[0] & D3DTA_SELECTMASK) == D3DTA_SPECULAR) scale *= 2.0f;
    glTexEnvi(GL_TEXTURE_ENV, modeName, GLint(mode));
    glTexEnvf(GL_TEXTURE_ENV, scaleName, scale);
    // The three slots are sent whatever the mode reads, so no source from an earlier operation
    // stays behind on the unit.
    for (int i = 0; i < 3; ++i) {
        GLenum source, operand;
        ArgumentOf(args[i], alpha, stage, &source, &operand);
        glTexEnvi(GL_TEXTURE_ENV, srcName[i], GLint(source));
        glTexEnvi(GL_TEXTURE_ENV, opName[i], GLint(operand));
    }
}

// Elements of a fixed-function FVF, end marker included.
std::vector<D3DVERTEXELEMENT9> ElementsOfFvf(DWORD fvf) {
    // Direct3D fixes the order of the parts in an FVF vertex, so the offsets follow from adding up
    // the sizes of those present. Position, diffuse and one texture set give offsets 0, 12 and 16.
    // The order of the blocks below must stay as it is.
    std::vector<D3DVERTEXELEMENT9> out;
    WORD offset = 0;
    // The position type is a number in these bits, not a set of flags, so it is compared after
    // masking. A type matching neither branch adds no position, and SetUpVertices then refuses the
    // draw.
    if ((fvf & 0xE) == D3DFVF_XYZ) {
        out.push_back({0, offset, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0});
        offset += 12;
    } else if ((fvf & 0xE) == D3DFVF_XYZRHW) {
        out.push_back({0, offset, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0});
        offset += 16;
    }
    if (fvf & D3DFVF_NORMAL) {
        out.push_back({0, offset, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0});
        offset += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        out.push_back({0, offset, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0});
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        out.push_back({0, offset, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 1});
        offset += 4;
    }
    // Bits 8 to 11 hold the number of texture sets, not a flag for each: 0x200 means two sets, 0
    // and 1. The field can hold up to 15, hence the second limit of 8 in the loop.
    const DWORD sets = (fvf >> 8) & 0xF;
    for (DWORD i = 0; i < sets && i < 8; ++i) {
        out.push_back({0, offset, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, BYTE(i)});
        offset += 8;
    }
    // SetUpVertices has no count to go by and stops at this marker's stream number, 0xFF.
    out.push_back(D3DDECL_END());
    return out;
}

// Zero marks a type that isn't plain floats; SetUpVertices uses it to pass over such positions and
// texture coordinates.
int FloatCount(BYTE type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1: return 1;
    case D3DDECLTYPE_FLOAT2: return 2;
    case D3DDECLTYPE_FLOAT3: return 3;
    case D3DDECLTYPE_FLOAT4: return 4;
    default: return 0;
    }
}

}  // namespace

// Points GL's vertex arrays at the bound streams and gives absent attributes a constant value.
// Returns false when the draw can't be made, and Draw then skips it. It also leaves vertexColor0_
// for ApplyStates and stageCoordSize_ for ApplyStages, so it has to run before both.
bool GlDevice::SetUpVertices(INT baseVertex, UINT firstVertex, UINT vertexCount, bool* pretransformed) {
    PlatformAllocScope scope;   // the device's tables outlive every level heap
    const std::vector<D3DVERTEXELEMENT9>* elements = nullptr;
    if (declaration_ != nullptr) {
        // The element list is reachable through this class alone, so a declaration of another
        // class ends the draw. A declaration takes precedence over the FVF, which is read just
        // when none is set.
        auto* d = dynamic_cast<RecordingVertexDeclaration*>(declaration_);
        if (d == nullptr) return false;
        elements = &d->Elements();
    } else {
        // The list built from an FVF is kept in the device, both to save rebuilding it for each
        // call and because elements points at it for the rest of the method.
        if (fvfElements_.empty() || fvfElementsOf_ != fvf_) {
            fvfElements_ = ElementsOfFvf(fvf_);
            fvfElementsOf_ = fvf_;
        }
        elements = &fvfElements_;
    }
    bool position = false, normal = false, color0 = false, color1 = false;
    *pretransformed = false;
    struct Set {
        GLuint buffer = 0;
        const void* pointer = nullptr;
        GLsizei stride = 0;
        int size = 0;
    } sets[8];
    for (const D3DVERTEXELEMENT9& e : *elements) {
        if (e.Stream == 0xFF) break;
        const Stream& s = streams_[e.Stream];
        // A stream with no buffer is treated as if its attributes were absent: the constants below
        // take their place, and without a position the draw is refused.
        if (s.buffer == nullptr) continue;
        // GL's pointer calls remember the buffer bound to GL_ARRAY_BUFFER at the moment of the
        // call, so this buffer has to be bound when they run.
        const GLuint vbo = BufferOf(s.buffer, GL_ARRAY_BUFFER);
        // With a buffer bound, GL reads the pointer as a byte offset into it. A stream offset of
        // 64 and an element offset of 12 give 76.
        const auto* pointer = reinterpret_cast<const void*>(uintptr_t(s.offset) + e.Offset);
        const GLsizei stride = GLsizei(s.stride);
        const int floats = FloatCount(e.Type);
        // glVertexPointer takes 2 to 4 components, so a single float can't serve as a position.
        if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && floats >= 2) {
            glVertexPointer(floats, GL_FLOAT, stride, pointer);
            position = true;
        } else if (e.Usage == D3DDECLUSAGE_POSITIONT && e.Type == D3DDECLTYPE_FLOAT4) {
            // Pre-transformed positions are in pixels with 1/w in the fourth float, a form GL
            // doesn't take. They are converted here on the CPU, which needs the buffer's bytes;
            // without them the draw is refused.
            auto* vb = dynamic_cast<RecordingVertexBuffer*>(s.buffer);
            const uint8_t* bytes = vb != nullptr ? vb->Bytes() : nullptr;
            if (bytes == nullptr) return false;
            D3DSURFACE_DESC rt{};
            renderTargets_[0]->GetDesc(&rt);
            const uint64_t begin = uint64_t(int64_t(baseVertex) + firstVertex);
            const uint64_t end = begin + vertexCount;
            // The bytes are read directly below, so a range whose last vertex would run past the
            // end of the buffer ends the draw first.
            if (uint64_t(s.offset) + end * s.stride > vb->Description().Size) return false;
            // Sized by the end of the range, not its length, so that a vertex keeps its own number
            // and the draw's indices still fit. For vertices 100 to 103 it holds 416 floats, of
            // which 400 to 415 are written.
            scratch_.resize(size_t(end) * 4);
            for (uint64_t v = begin; v < end; ++v) {
                float p[4];
                std::memcpy(p, bytes + s.offset + v * s.stride + e.Offset, sizeof p);
                // The stored value is 1/w, so 0.5 gives a w of 2. Zero, infinity and NaN have no
                // usable inverse and count as w = 1.
                const float w = (p[3] != 0.0f && std::isfinite(p[3])) ? 1.0f / p[3] : 1.0f;
                float* out = &scratch_[size_t(v) * 4];
                // Pixels become -1 to 1 across the render target. The half pixel moves Direct3D
                // 9's centres, at whole numbers, to GL's, at halves: on a target 640 wide, x =
                // 319.5 gives 0. Multiplying by w cancels GL's later division, while w itself
                // still corrects the interpolation of the other attributes. Row 0 lands near -1,
                // GL's bottom, because rows run top first.
                out[0] = (2.0f * (p[0] + 0.5f) / float(rt.Width) - 1.0f) * w;
                out[1] = (2.0f * (p[1] + 0.5f) / float(rt.Height) - 1.0f) * w;
                out[2] = (2.0f * p[2] - 1.0f) * w;
                out[3] = w;
            }
            // GL takes a pointer as a memory address only with no buffer bound. It reads scratch_
            // during the draw itself, so scratch_ must not be resized or freed before then.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glVertexPointer(4, GL_FLOAT, 0, scratch_.data());
            position = true;
            *pretransformed = true;
        } else if (e.Usage == D3DDECLUSAGE_NORMAL && e.Type == D3DDECLTYPE_FLOAT3) {
            glNormalPointer(GL_FLOAT, stride, pointer);
            normal = true;
        } else if (e.Usage == D3DDECLUSAGE_COLOR && e.Type == D3DDECLTYPE_D3DCOLOR && e.UsageIndex == 0) {
            // In memory a D3DCOLOR runs blue, green, red, alpha, which is the order GL_BGRA names,
            // so no conversion of the bytes is needed.
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, pointer);
            color0 = true;
        } else if (e.Usage == D3DDECLUSAGE_COLOR && e.Type == D3DDECLTYPE_D3DCOLOR && e.UsageIndex == 1) {
            glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, pointer);
            color1 = true;
        } else if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex < 8 && floats > 0) {
            // Texture sets are just noted here, because a stage may read any set and two stages
            // may share one; the loop over the stages assigns them.
            sets[e.UsageIndex] = {vbo, pointer, stride, floats};
        }
    }
    // By now some pointers may already have changed. Draw clears vertexSetupValid_ before the
    // call, so a failure here isn't taken for a usable setup later.
    if (!position) return false;
    glEnableClientState(GL_VERTEX_ARRAY);
    if (normal) glEnableClientState(GL_NORMAL_ARRAY);
    else {
        glDisableClientState(GL_NORMAL_ARRAY);
        // With a zero normal the diffuse dot product is 0, so directional, point and spot lights
        // add no diffuse light.
        glNormal3f(0.0f, 0.0f, 0.0f);
    }
    if (color0) glEnableClientState(GL_COLOR_ARRAY);
    else {
        glDisableClientState(GL_COLOR_ARRAY);
        // Direct3D takes a missing diffuse colour as opaque white. GL leaves the current colour
        // undefined after a draw that used a colour array, so it has to be set each time the array
        // is switched off.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (color1) glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    else {
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        glSecondaryColor3f(0.0f, 0.0f, 0.0f);
    }
    vertexColor0_ = color0;
    const DWORD units = std::min<DWORD>(Caps().MaxTextureBlendStages, kD3DTextureStageCount);
    for (DWORD stage = 0; stage < units; ++stage) {
        // The low half of the value names a texture set, the high half a way to generate
        // coordinates. Generation, when chosen, wins over the set.
        const DWORD index = stageStates_[stage][D3DTSS_TEXCOORDINDEX];
        const DWORD set = index & 0xFFFF;
        glClientActiveTexture(GL_TEXTURE0 + stage);
        stageCoordSize_[stage] = 0;
        if ((index & 0xFFFF0000u) == 0 && set < 8 && sets[set].size > 0) {
            // The element loop may have left another buffer bound, so the one noted for the set is
            // bound again before its pointer is given.
            glBindBuffer(GL_ARRAY_BUFFER, sets[set].buffer);
            glTexCoordPointer(sets[set].size, GL_FLOAT, sets[set].stride, sets[set].pointer);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            stageCoordSize_[stage] = sets[set].size;
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            // Generated coordinates count as three components, which keeps ApplyStages from moving
            // the rows of the texture matrix as it does for sizes up to 2. A stage with neither a
            // set nor generation keeps size 0.
            if ((index & 0xFFFF0000u) != 0) stageCoordSize_[stage] = 3;
        }
    }
    glClientActiveTexture(GL_TEXTURE0);
    return true;
}

// Sends the render states that differ from those in sent_, or the whole lot when filtering is off
// or sent_ isn't valid yet. A few slots of sent_.rs hold other facts than the state they are named
// after; those are noted where they are used and must not be passed to changed().
void GlDevice::ApplyStates(bool pretransformed) {
    const bool all = !filter_ || !sent_.valid;
    const DWORD* rs = renderStates_;
    // Tells whether a group of states must be sent and at once records it as sent, so a true
    // result obliges the caller to make the GL calls. The values are recorded on a forced send
    // too, which fills the cache on the first draw.
    auto changed = [&](std::initializer_list<D3DRENDERSTATETYPE> states) {
        bool any = all;
        for (D3DRENDERSTATETYPE s : states)
            if (sent_.rs[s] != rs[s]) any = true;
        for (D3DRENDERSTATETYPE s : states) sent_.rs[s] = rs[s];
        return any;
    };
    if (changed({D3DRS_ZENABLE})) Toggle(GL_DEPTH_TEST, rs[D3DRS_ZENABLE] != D3DZB_FALSE);
    if (changed({D3DRS_ZWRITEENABLE})) glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (changed({D3DRS_ZFUNC})) glDepthFunc(CompareOf(rs[D3DRS_ZFUNC]));
    if (changed({D3DRS_ALPHATESTENABLE})) Toggle(GL_ALPHA_TEST, rs[D3DRS_ALPHATESTENABLE] != 0);
    // Direct3D's reference is 0 to 255 and GL's is 0 to 1: 128 becomes about 0.502.
    if (changed({D3DRS_ALPHAFUNC, D3DRS_ALPHAREF}))
        glAlphaFunc(CompareOf(rs[D3DRS_ALPHAFUNC]), float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    if (changed({D3DRS_ALPHABLENDENABLE})) Toggle(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
    if (changed({D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA,
                 D3DRS_DESTBLENDALPHA})) {
        DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
        // These source factors set both sides of the blend, so the destination state is replaced
        // and has no effect.
        if (src == D3DBLEND_BOTHSRCALPHA) { src = D3DBLEND_SRCALPHA; dst = D3DBLEND_INVSRCALPHA; }
        if (src == D3DBLEND_BOTHINVSRCALPHA) { src = D3DBLEND_INVSRCALPHA; dst = D3DBLEND_SRCALPHA; }
        // GL takes factors for alpha in any case; with the separate state off it gets the colour's
        // factors again.
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        glBlendFuncSeparate(BlendOf(src), BlendOf(dst), BlendOf(separate ? rs[D3DRS_SRCBLENDALPHA] : src),
                            BlendOf(separate ? rs[D3DRS_DESTBLENDALPHA] : dst));
    }
    if (changed({D3DRS_BLENDOP, D3DRS_BLENDOPALPHA, D3DRS_SEPARATEALPHABLENDENABLE}))
        glBlendEquationSeparate(BlendOpOf(rs[D3DRS_BLENDOP]), BlendOpOf(rs[D3DRS_SEPARATEALPHABLENDENABLE]
                                                                             ? rs[D3DRS_BLENDOPALPHA]
                                                                             : rs[D3DRS_BLENDOP]));
    if (changed({D3DRS_BLENDFACTOR})) {
        float c[4];
        ColorOf(rs[D3DRS_BLENDFACTOR], c);
        glBlendColor(c[0], c[1], c[2], c[3]);
    }
    if (changed({D3DRS_CULLMODE})) {
        // D3DCULL_NONE switches culling off; the face set below then has no effect.
        Toggle(GL_CULL_FACE, rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW);
        // Rows run top first, so Direct3D's clockwise is GL's counter-clockwise (front).
        glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    if (changed({D3DRS_FILLMODE}))
        glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                         : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                                   : GL_FILL);
    if (changed({D3DRS_SHADEMODE})) glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    if (changed({D3DRS_COLORWRITEENABLE})) {
        // The bits stand for red, green, blue and alpha in rising order. A value of 7 writes
        // colour and leaves the target's alpha alone.
        const DWORD m = rs[D3DRS_COLORWRITEENABLE];
        glColorMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
    }
    if (changed({D3DRS_STENCILENABLE})) Toggle(GL_STENCIL_TEST, rs[D3DRS_STENCILENABLE] != 0);
    if (changed({D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_STENCILMASK, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL,
                 D3DRS_STENCILPASS, D3DRS_TWOSIDEDSTENCILMODE, D3DRS_CCW_STENCILFUNC, D3DRS_CCW_STENCILFAIL,
                 D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS})) {
        // GL keeps separate stencil settings for front and back at all times. With two-sided
        // stencil off, the back gets the front's values, so both windings behave alike; with it
        // on, the back takes the counter-clockwise states. The reference and mask are shared in
        // both cases.
        const bool two = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        const GLint ref = GLint(rs[D3DRS_STENCILREF] & 0xFF);
        const GLuint mask = rs[D3DRS_STENCILMASK];
        glStencilFuncSeparate(GL_FRONT, CompareOf(rs[D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_FRONT, StencilOpOf(rs[D3DRS_STENCILFAIL]), StencilOpOf(rs[D3DRS_STENCILZFAIL]),
                            StencilOpOf(rs[D3DRS_STENCILPASS]));
        glStencilFuncSeparate(GL_BACK, CompareOf(rs[two ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_BACK, StencilOpOf(rs[two ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                            StencilOpOf(rs[two ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                            StencilOpOf(rs[two ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
    }
    if (changed({D3DRS_STENCILWRITEMASK})) glStencilMask(rs[D3DRS_STENCILWRITEMASK]);

    // Fog and lighting also depend on whether the vertices are pre-transformed.
    const DWORD pre = pretransformed ? 1 : 0;
    // The D3DRS_CLIPPING slot records whether the last draw was pre-transformed. Fog and lighting
    // have to be sent again when that flips, even if their own states stayed the same.
    const bool preChanged = sent_.rs[D3DRS_CLIPPING] != pre;
    sent_.rs[D3DRS_CLIPPING] = pre;
    const bool fogSet = changed({D3DRS_FOGENABLE, D3DRS_FOGVERTEXMODE, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART,
                                 D3DRS_FOGEND, D3DRS_FOGDENSITY, D3DRS_FOGCOLOR});
    if (fogSet || preChanged) {
        // Table fog takes precedence over vertex fog when both modes are set. GL has a single fog
        // mode, so one of them has to be chosen.
        const DWORD mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
        Toggle(GL_FOG, rs[D3DRS_FOGENABLE] != 0 && mode != D3DFOG_NONE && !pretransformed);
        glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        glFogf(GL_FOG_START, FloatOf(rs[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, FloatOf(rs[D3DRS_FOGEND]));
        glFogf(GL_FOG_DENSITY, FloatOf(rs[D3DRS_FOGDENSITY]));
        float c[4];
        ColorOf(rs[D3DRS_FOGCOLOR], c);
        glFogfv(GL_FOG_COLOR, c);
    }
    // changed() stands first on purpose: with preChanged in front, the short circuit would skip it
    // and the new state would go unrecorded.
    if (changed({D3DRS_LIGHTING}) || preChanged) Toggle(GL_LIGHTING, rs[D3DRS_LIGHTING] != 0 && !pretransformed);
    if (changed({D3DRS_AMBIENT})) {
        float c[4];
        ColorOf(rs[D3DRS_AMBIENT], c);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
    }
    if (changed({D3DRS_NORMALIZENORMALS})) Toggle(GL_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != 0);
    if (changed({D3DRS_LOCALVIEWER})) glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? 1 : 0);
    if (changed({D3DRS_SPECULARENABLE})) Toggle(GL_COLOR_SUM, rs[D3DRS_SPECULARENABLE] != 0);
    // Vertex colours as material: the sources that name colour 1, when the vertices have it.
    const DWORD hasColor = vertexColor0_ ? 1 : 0;
    // The slot after D3DRS_EMISSIVEMATERIALSOURCE records whether the last draw's vertices had a
    // diffuse colour, as SetUpVertices found it. Going from a coloured mesh to an uncoloured one
    // must switch colour tracking off though no render state changed.
    const bool colorChanged = sent_.rs[D3DRS_EMISSIVEMATERIALSOURCE + 1] != hasColor;
    sent_.rs[D3DRS_EMISSIVEMATERIALSOURCE + 1] = hasColor;
    if (changed({D3DRS_COLORVERTEX, D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
                 D3DRS_EMISSIVEMATERIALSOURCE}) ||
        colorChanged) {
        const bool on = rs[D3DRS_COLORVERTEX] != 0 && vertexColor0_;
        const bool diffuse = on && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        const bool ambient = on && rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        const bool emissive = on && rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
        // Material first: enabling colour material overwrites the tracked part.
        sent_.rs[D3DRS_SPECULARMATERIALSOURCE] = ~0u;
        // GL follows the vertex colour for one choice of material parts at a time, so diffuse and
        // ambient come before emission. The part is chosen before tracking is enabled, since
        // enabling it copies the current colour into the chosen part at once.
        if (diffuse || ambient || emissive) {
            glColorMaterial(GL_FRONT_AND_BACK, diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE
                                               : diffuse           ? GL_DIFFUSE
                                               : ambient           ? GL_AMBIENT
                                                                   : GL_EMISSION);
            glEnable(GL_COLOR_MATERIAL);
        } else {
            glDisable(GL_COLOR_MATERIAL);
        }
    }
    // GL's lighting adds its secondary colour whenever lighting is on; Direct3D
    // adds no specular without D3DRS_SPECULARENABLE: the material's is black then.
    const bool specularOn = rs[D3DRS_SPECULARENABLE] != 0;
    // The value ~0u in the specular source slot is a mark that the material must be sent again,
    // set above when colour tracking may have overwritten part of it. The real state is written
    // back below and clears the mark.
    if (all || sent_.rs[D3DRS_SPECULARMATERIALSOURCE] == ~0u || sent_.specularMaterial != specularOn ||
        std::memcmp(&sent_.material, &material_, sizeof material_) != 0) {
        static const float kNoSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        sent_.material = material_;
        sent_.specularMaterial = specularOn;
        sent_.rs[D3DRS_SPECULARMATERIALSOURCE] = rs[D3DRS_SPECULARMATERIALSOURCE];
        // While colour tracking is on, GL ignores glMaterial for the tracked parts, so it is
        // switched off for the calls and then back on.
        const GLboolean tracking = glIsEnabled(GL_COLOR_MATERIAL);
        if (tracking) glDisable(GL_COLOR_MATERIAL);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &material_.Diffuse.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &material_.Ambient.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specularOn ? &material_.Specular.r : kNoSpecular);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &material_.Emissive.r);
        // GL rejects a shininess outside 0 to 128 with an error and would keep the old one,
        // whereas Direct3D's power has no such limit.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material_.Power, 0.0f, 128.0f));
        if (tracking) glEnable(GL_COLOR_MATERIAL);
    }
    // Lit for the specular alone: no ambient, diffuse or emission, one colour,
    // no colour sum (the stages add it, CombinerOf). The next other draw sends
    // the material, ambient, colour sum and colour control again.
    const bool specularOnly = SpecularAsPrimary() && !pretransformed;
    if (specularOnly) {
        static const float kZero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // These calls override what was just sent above, so the block has to come after the
        // ordinary states and material.
        glDisable(GL_COLOR_MATERIAL);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kZero);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kZero);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, kZero);
        // Without D3DRS_SPECULARENABLE Direct3D computes no specular: the stages read black.
        if (rs[D3DRS_SPECULARENABLE] == 0) glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kZero);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kZero);
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
        glDisable(GL_COLOR_SUM);
        // The cache is made to disagree with any ordinary state: bytes of 0xFF for the material,
        // ~0u for the states. The next draw then sends them again, and the stale D3DRS_COLORVERTEX
        // brings back colour tracking. A run of specular-only draws sends the ordinary values and
        // overrides them each time.
        std::memset(&sent_.material, 0xFF, sizeof sent_.material);
        sent_.rs[D3DRS_AMBIENT] = ~0u;
        sent_.rs[D3DRS_SPECULARENABLE] = ~0u;
        sent_.rs[D3DRS_COLORVERTEX] = ~0u;
        lastDrawSpecularOnly_ = true;
    } else if (lastDrawSpecularOnly_) {
        // The colour control has no slot in sent_, so this flag alone remembers that it has to be
        // put back.
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        lastDrawSpecularOnly_ = false;
    }
}

// GL's combiners have no source for the secondary colour, so a stage can read the lit specular
// only if lighting puts it in the primary colour. That works just when no argument checked here
// needs the diffuse colour. A stage 0 that selects D3DTA_SPECULAR for colour with alpha disabled
// gives true; adding a modulate with D3DTA_DIFFUSE gives false.
bool GlDevice::SpecularAsPrimary() const {
    if (renderStates_[D3DRS_LIGHTING] == 0) return false;
    const DWORD units = std::min<DWORD>(Caps().MaxTextureBlendStages, kD3DTextureStageCount);
    bool specular = false;
    for (DWORD s = 0; s < units; ++s) {
        const DWORD* ts = stageStates_[s];
        // The first stage with its colour operation disabled ends the chain in Direct3D, so the
        // arguments of later stages don't count.
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        // The arguments each operation reads.
        for (const auto [op, arg1, arg2] : {std::array<DWORD, 3>{ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2]},
                                            std::array<DWORD, 3>{ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2]}}) {
            if (op == D3DTOP_DISABLE) continue;
            for (int k = 0; k < 2; ++k) {
                // An argument the operation doesn't read is passed over: with SELECTARG1, a
                // leftover D3DTA_DIFFUSE in arg2 must not spoil the result.
                if ((k == 1 && op == D3DTOP_SELECTARG1) || (k == 0 && op == D3DTOP_SELECTARG2)) continue;
                const DWORD sel = (k == 0 ? arg1 : arg2) & D3DTA_SELECTMASK;
                // On stage 0 the current colour is the diffuse one; on later stages it is the
                // previous stage's result and does no harm.
                if (sel == D3DTA_DIFFUSE || (s == 0 && sel == D3DTA_CURRENT)) return false;
                if (sel == D3DTA_SPECULAR) specular = true;
            }
        }
    }
    return specular;
}

// Sets up one GL texture unit per stage: texture, combiners, factor, coordinate generation, matrix
// and sampler, each sent when it differs from sent_. It relies on stageCoordSize_ from
// SetUpVertices and expects unit 0 to be active on entry, which it restores at the end.
void GlDevice::ApplyStages() {
    const bool all = !filter_ || !sent_.valid;
    const bool specularModeChanged = specularAsPrimary_ != SpecularAsPrimary();
    specularAsPrimary_ = SpecularAsPrimary();
    // Whether Direct3D adds the specular again after the stages: it doubles a stage that selects it.
    const bool added = specularAsPrimary_ && renderStates_[D3DRS_SPECULARENABLE] != 0;
    // CombinerOf's scale depends on this flag, so the combiners must be sent again when it flips,
    // though the stage states they are compared with are equal.
    const bool addedChanged = sent_.specularAdded != added;
    sent_.specularAdded = added;
    const DWORD units = std::min<DWORD>(Caps().MaxTextureBlendStages, kD3DTextureStageCount);
    DWORD active = units;
    // Stages from the first disabled one on are switched off whatever they hold. With stages 0 and
    // 1 in use and stage 2 disabled, active is 2, even if stage 3 has an operation set.
    for (DWORD s = 0; s < units; ++s)
        if (stageStates_[s][D3DTSS_COLOROP] == D3DTOP_DISABLE) {
            active = s;
            break;
        }
    float factor[4];
    ColorOf(renderStates_[D3DRS_TEXTUREFACTOR], factor);
    // GL objects first: making or uploading one binds it on unit 0.
    GlTexture* stageTextures[kD3DTextureStageCount] = {};
    for (DWORD s = 0; s < active; ++s)
        if (textures_[s] != nullptr) stageTextures[s] = TextureOf(textures_[s]);
    // GL's active unit is 0 between draws; it changes only for a unit that needs a call.
    DWORD activeUnit = 0;
    auto unit = [&activeUnit](DWORD s) {
        if (activeUnit == s) return;
        glActiveTexture(GL_TEXTURE0 + s);
        activeUnit = s;
    };
    for (DWORD s = 0; s < units; ++s) {
        GLuint name = 0;
        GLenum target = GL_TEXTURE_2D;
        if (s < active) {
            const GlTexture* t = stageTextures[s];
            // A GL unit applies its combiner only while a texture target is enabled on it. A stage
            // without a texture still has an operation to perform, so whiteTexture_ is bound in
            // its place.
            name = t != nullptr ? t->name : whiteTexture_;
            target = t != nullptr ? t->target : GL_TEXTURE_2D;
        }
        if (all || sent_.texture[s] != name || sent_.target[s] != target) {
            unit(s);
            // When several targets are enabled on a unit, GL picks one by its own order of
            // precedence, so the others are disabled. For name 0 the target itself is disabled
            // too, which turns the unit off.
            for (GLenum other : {GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_CUBE_MAP), GLenum(GL_TEXTURE_3D)})
                if (other != target || name == 0) glDisable(other);
            if (name != 0) {
                glBindTexture(target, name);
                glEnable(target);
            }
            sent_.texture[s] = name;
            sent_.target[s] = target;
        }
        // An unused unit gets no further calls, and its entries in sent_ stay as last sent. They
        // still describe what GL holds, so the comparison is right when the stage comes back into
        // use.
        if (name == 0) continue;
        const DWORD* ts = stageStates_[s];
        DWORD* was = sent_.stage[s];
        // The first seven slots cover the colour and alpha operations with their first and second
        // arguments. The third arguments are numbered far behind them and are compared one by one.
        const bool combiner = all || specularModeChanged || addedChanged ||
                              std::memcmp(was, ts, sizeof(DWORD) * 7) != 0 || was[D3DTSS_COLORARG0] != ts[D3DTSS_COLORARG0] ||
                              was[D3DTSS_ALPHAARG0] != ts[D3DTSS_ALPHAARG0];
        if (combiner) {
            unit(s);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            CombinerOf(ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG0], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2], false, s,
                       added);
            CombinerOf(ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG0], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2], true, s,
                       added);
            // Just the slots sent here are recorded; the coordinate index and the transform flags
            // are recorded by their own blocks below, which would otherwise miss a change.
            std::memcpy(was, ts, sizeof(DWORD) * 7);
            was[D3DTSS_COLORARG0] = ts[D3DTSS_COLORARG0];
            was[D3DTSS_ALPHAARG0] = ts[D3DTSS_ALPHAARG0];
        }
        // Per unit: a unit not in use when the factor changed still holds the old one.
        if (all || sent_.factor[s] != renderStates_[D3DRS_TEXTUREFACTOR]) {
            unit(s);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
            sent_.factor[s] = renderStates_[D3DRS_TEXTUREFACTOR];
        }
        // Coordinate generation in camera space.
        const DWORD gen = ts[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
        if (all || was[D3DTSS_TEXCOORDINDEX] != ts[D3DTSS_TEXCOORDINDEX]) {
            unit(s);
            was[D3DTSS_TEXCOORDINDEX] = ts[D3DTSS_TEXCOORDINDEX];
            const GLenum coords[3] = {GL_S, GL_T, GL_R};
            const GLenum enables[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
            // Direct3D generates three coordinates, so q is left to its default of 1.
            glDisable(GL_TEXTURE_GEN_Q);
            if (gen == 0) {
                for (GLenum e : enables) glDisable(e);
            } else {
                GLint mode = gen == D3DTSS_TCI_CAMERASPACENORMAL            ? GL_NORMAL_MAP
                             : gen == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR ? GL_REFLECTION_MAP
                             : gen == D3DTSS_TCI_SPHEREMAP                   ? GL_SPHERE_MAP
                                                                             : GL_EYE_LINEAR;
                // GL multiplies an eye plane by the inverse of the modelview matrix in force when
                // the plane is given. With the identity loaded, the planes remain the plain camera
                // axes. Pushing and popping keeps the matrix that ApplyTransforms believes is
                // loaded.
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glLoadIdentity();
                for (int i = 0; i < 3; ++i) {
                    float plane[4] = {0, 0, 0, 0};
                    plane[i] = 1.0f;
                    // GL defines sphere mapping for s and t only; asking for it on r is an error,
                    // so r gets another mode.
                    glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, (mode == GL_SPHERE_MAP && i == 2) ? GL_EYE_LINEAR : mode);
                    // Each plane picks one axis, so s, t and r become the camera-space x, y and z,
                    // which the texture matrix can then transform.
                    if (mode == GL_EYE_LINEAR) glTexGenfv(coords[i], GL_EYE_PLANE, plane);
                    glEnable(enables[i]);
                }
                glPopMatrix();
            }
        }
        // Texture transform: Direct3D pads a 2D coordinate as (u, v, 1), so its
        // translation row is the third; GL pads (s, t, 0, 1). Projected
        // transforms divide by the last output, which GL reads from q.
        const DWORD flags = ts[D3DTSS_TEXTURETRANSFORMFLAGS];
        Matrix4 m = Matrix4::Identity();
        if ((flags & 0xFF) != D3DTTFF_DISABLE) {
            const Matrix4& d = transforms_[D3DTS_TEXTURE0 + s];
            m = d;
            // A two-component scroll of 0.25 in u sits in d.m[2][0]. Moved to m.m[3][0], it is
            // multiplied by GL's q of 1, so s becomes u + 0.25; left in the third row it would be
            // multiplied by r, which is 0.
            if (stageCoordSize_[s] <= 2) {
                for (int c = 0; c < 4; ++c) {
                    m.m[3][c] = d.m[2][c];
                    m.m[2][c] = 0.0f;
                }
            }
            const DWORD count = flags & 0xFF;
            if (flags & D3DTTFF_PROJECTED) {
                if (count >= 2 && count <= 4)
                    for (int r = 0; r < 4; ++r) {
                        // The divisor is output number count, so its column is copied to q. With a
                        // count of 3, outputs (4, 2, 2) are sampled at (2, 1). The third column is
                        // cleared below four outputs, so the divisor isn't used as r as well.
                        const float q = m.m[r][count - 1];
                        if (count != 4) m.m[r][2] = 0.0f;
                        m.m[r][3] = q;
                    }
            } else {
                // Without projection the last column is reset, so a q of 1 stays 1 and GL's
                // division changes nothing, whatever the application left in that column.
                for (int r = 0; r < 4; ++r) m.m[r][3] = r == 3 ? 1.0f : 0.0f;
            }
        }
        if (all || sent_.textureSize[s] != stageCoordSize_[s] || !(sent_.textureMatrix[s] == m) ||
            was[D3DTSS_TEXTURETRANSFORMFLAGS] != flags) {
            unit(s);
            glMatrixMode(GL_TEXTURE);
            // Direct3D stores rows and multiplies row vectors, GL stores columns and multiplies
            // column vectors. The two differences cancel, so the matrix is loaded without
            // transposing.
            glLoadMatrixf(&m.m[0][0]);
            sent_.textureMatrix[s] = m;
            sent_.textureSize[s] = stageCoordSize_[s];
            was[D3DTSS_TEXTURETRANSFORMFLAGS] = flags;
        }
        // Sampler states on the stage's sampler object.
        const DWORD* ss = samplerStates_[s];
        DWORD* sentS = sent_.sampler[s];
        const GLuint sampler = samplers_[s];
        // Sampler parameters are set on the object by name, so no change of the active unit is
        // needed. The states are compared and sent as one block, since they seldom change.
        if (all || std::memcmp(sentS, ss, sizeof(DWORD) * kD3DSamplerStateCount) != 0) {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(AddressOf(ss[D3DSAMP_ADDRESSU])));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(AddressOf(ss[D3DSAMP_ADDRESSV])));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(AddressOf(ss[D3DSAMP_ADDRESSW])));
            // Filters numbered above linear, such as anisotropic, count as linear here.
            const bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
            const bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
            // GL folds the filter within a level and the filter between levels into one value.
            // With the mip filter off, the plain form stays and GL samples the base level alone.
            GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
            if (ss[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
                minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            else if (ss[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
                minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
            float border[4];
            ColorOf(ss[D3DSAMP_BORDERCOLOR], border);
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, FloatOf(ss[D3DSAMP_MIPMAPLODBIAS]));
            // Despite its name, Direct3D's state gives the most detailed level allowed, which is
            // GL's minimum. A value of 2 keeps levels 0 and 1 from being used.
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(ss[D3DSAMP_MAXMIPLEVEL]));
            std::memcpy(sentS, ss, sizeof(DWORD) * kD3DSamplerStateCount);
        }
    }
    // The lambda assumes unit 0 at the start of the next call, and texture creation binds on unit
    // 0.
    unit(0);
}

// Sets the viewport, the matrices and the lights. Pre-transformed draws are done after the
// viewport; for the others the order is fixed, since GL places lights by the view matrix before
// the world matrix is added.
void GlDevice::ApplyTransforms(bool pretransformed) {
    const bool all = !filter_ || !sent_.valid;
    D3DSURFACE_DESC rt{};
    renderTargets_[0]->GetDesc(&rt);
    // SetUpVertices maps pre-transformed positions across the whole render target, so the viewport
    // has to cover the target too. The application's own viewport then acts as a scissor, since it
    // still limits where pixels land.
    const D3DVIEWPORT9 vp = pretransformed ? D3DVIEWPORT9{0, 0, rt.Width, rt.Height, 0.0f, 1.0f} : viewport_;
    const bool viewportChanged = all || std::memcmp(&vp, &sent_.viewport, sizeof vp) != 0 || sent_.pretransformed != int(pretransformed);
    if (viewportChanged) {
        // Y goes through unflipped: row 0 is the top for Direct3D and the bottom for GL, and the
        // projection below flips the picture to match.
        glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
        glDepthRange(vp.MinZ, vp.MaxZ);
        if (pretransformed) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(viewport_.X), GLint(viewport_.Y), GLsizei(viewport_.Width), GLsizei(viewport_.Height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // This slot holds whether GL's scissor test is on, not the application's own state of that
        // name.
        sent_.rs[D3DRS_SCISSORTESTENABLE] = pretransformed ? 1 : 0;
        sent_.viewport = vp;
    } else if (sent_.rs[D3DRS_SCISSORTESTENABLE] != (pretransformed ? 1u : 0u)) {
        Toggle(GL_SCISSOR_TEST, pretransformed);
        if (pretransformed)
            glScissor(GLint(viewport_.X), GLint(viewport_.Y), GLsizei(viewport_.Width), GLsizei(viewport_.Height));
        sent_.rs[D3DRS_SCISSORTESTENABLE] = pretransformed ? 1 : 0;
    }
    if (pretransformed) {
        // The positions are already in GL's clip space, so both matrices must be the identity. The
        // cached view, world and projection are left as they were; recording 1 below makes the
        // next ordinary draw load them again.
        if (all || sent_.pretransformed != 1) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
        }
        sent_.pretransformed = 1;
        return;
    }
    // Direct3D clip space to GL's: y flipped (rows run top first), z from
    // [0, w] to [-w, w], and half a pixel towards the bottom right so pixel
    // centres fall where Direct3D 9 puts them.
    Matrix4 fix = Matrix4::Identity();
    // With row vectors this makes z into 2z - w: depth 0 becomes -w and depth w stays w.
    fix.m[1][1] = -1.0f;
    fix.m[2][2] = 2.0f;
    fix.m[3][2] = -1.0f;
    // GL's range of 2 spans the full width, so half a pixel is 1/width: 0.0015625 at 640. It sits
    // in the w row and is therefore scaled by w, which keeps the shift at half a pixel after the
    // division. An empty viewport gives no shift instead of dividing by zero.
    fix.m[3][0] = vp.Width > 0 ? 1.0f / float(vp.Width) : 0.0f;
    fix.m[3][1] = vp.Height > 0 ? 1.0f / float(vp.Height) : 0.0f;
    // With row vectors the right-hand matrix acts last, so the correction applies to finished clip
    // coordinates.
    const Matrix4 projection = transforms_[D3DTS_PROJECTION] * fix;
    if (all || sent_.pretransformed != 0 || !(projection == sent_.projection)) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projection.m[0][0]);
        sent_.projection = projection;
    }
    const Matrix4& view = transforms_[D3DTS_VIEW];
    const Matrix4& world = transforms_[D3DTS_WORLD];
    const bool lightsChanged =
        all || sent_.lights.size() != lights_.size() ||
        !std::equal(lights_.begin(), lights_.end(), sent_.lights.begin(), [](const Light& a, const Light& b) {
            return a.enabled == b.enabled && a.set == b.set && std::memcmp(&a.light, &b.light, sizeof a.light) == 0;
        });
    // The modelview matrix is the view and world combined, so a change in either rebuilds it from
    // the view. If the world alone changed, the lights are skipped, because GL keeps them in
    // camera space.
    if (all || sent_.pretransformed != 0 || lightsChanged || !(view == sent_.view) || !(world == sent_.world)) {
        glMatrixMode(GL_MODELVIEW);
        // GL transforms a light's position and direction by the modelview matrix in force when
        // they are given. Direct3D's lights are in world space, so they must be sent with the view
        // alone loaded.
        glLoadMatrixf(&view.m[0][0]);
        if (lightsChanged || !(view == sent_.view) || all) {
            const GLint maxLights = GLint(Caps().MaxActiveLights);
            GLint slot = 0;
            for (const Light& l : lights_) {
                // Enabled lights are packed into GL's slots from 0, so lights 0 and 3 use
                // GL_LIGHT0 and GL_LIGHT1. Lights beyond the device's limit are dropped.
                if (!l.enabled || !l.set || slot >= maxLights) continue;
                const GLenum gl = GL_LIGHT0 + GLenum(slot++);
                const D3DLIGHT9& d = l.light;
                glLightfv(gl, GL_AMBIENT, &d.Ambient.r);
                glLightfv(gl, GL_DIFFUSE, &d.Diffuse.r);
                glLightfv(gl, GL_SPECULAR, &d.Specular.r);
                if (d.Type == D3DLIGHT_DIRECTIONAL) {
                    // Direct3D gives the direction the light travels, GL wants the direction
                    // towards it, hence the minus signs. The fourth value of 0 marks the light as
                    // directional, which GL doesn't attenuate.
                    const float p[4] = {-d.Direction.x, -d.Direction.y, -d.Direction.z, 0.0f};
                    glLightfv(gl, GL_POSITION, p);
                    // A cutoff of 180 means no cone. It has to be set because the slot may have
                    // held a spot light before.
                    glLightf(gl, GL_SPOT_CUTOFF, 180.0f);
                } else {
                    const float p[4] = {d.Position.x, d.Position.y, d.Position.z, 1.0f};
                    glLightfv(gl, GL_POSITION, p);
                    glLightf(gl, GL_CONSTANT_ATTENUATION, d.Attenuation0);
                    glLightf(gl, GL_LINEAR_ATTENUATION, d.Attenuation1);
                    glLightf(gl, GL_QUADRATIC_ATTENUATION, d.Attenuation2);
                    if (d.Type == D3DLIGHT_SPOT) {
                        glLightfv(gl, GL_SPOT_DIRECTION, &d.Direction.x);
                        // Phi is the full outer angle in radians, while GL wants half of it in
                        // degrees: 1.5708 gives 45. GL accepts 0 to 90 here, or exactly 180, so
                        // the result is clamped.
                        glLightf(gl, GL_SPOT_CUTOFF, std::clamp(d.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                        // Inside the inner cone Direct3D lights fully; GL's exponent 0 does too.
                        glLightf(gl, GL_SPOT_EXPONENT, 0.0f);
                    } else {
                        glLightf(gl, GL_SPOT_CUTOFF, 180.0f);
                    }
                }
                glEnable(gl);
            }
            // Slots that an earlier draw filled must be switched off when there are fewer lights
            // now.
            for (; slot < 8; ++slot) glDisable(GL_LIGHT0 + GLenum(slot));
            sent_.lights = lights_;
        }
        // GL applies the matrix multiplied in last to the vertex first, so vertices go through the
        // world and then the view.
        glMultMatrixf(&world.m[0][0]);
        sent_.view = view;
        sent_.world = world;
    }
    sent_.pretransformed = 0;
}

// Brings GL up to date and issues the draw. The vertices come first, as they decide
// pretransformed, vertexColor0_ and stageCoordSize_, which the three Apply methods read. For
// indexed draws start counts indices; otherwise it is the first vertex.
void GlDevice::Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, bool indexed, INT baseVertex, UINT minIndex,
                    UINT numVertices, UINT start) {
    if (lost_) return;
    BindTargets();
    bool pretransformed = false;
    // The range of vertices matters to SetUpVertices just for pre-transformed positions, which it
    // converts one by one. Indexed draws take it from the caller's declared range, so the indices
    // need not be read.
    const UINT first = indexed ? minIndex : start;
    const UINT count = indexed ? numVertices : D3DPrimitiveVertexCount(type, primitiveCount);
    // The vertex arrays stay as they are while the streams, the declaration
    // and the stages' coordinate sets do (new bytes are still uploaded).
    VertexSetup setup{};
    setup.declaration = declaration_;
    setup.fvf = fvf_;
    for (DWORD s = 0; s < kD3DStreamCount; ++s) {
        setup.buffers[s] = streams_[s].buffer;
        setup.offsets[s] = streams_[s].offset;
        setup.strides[s] = streams_[s].stride;
    }
    for (DWORD s = 0; s < kD3DTextureStageCount; ++s) setup.coords[s] = stageStates_[s][D3DTSS_TEXCOORDINDEX];
    // On this path pretransformed keeps its false, which is right because just setups of ordinary
    // vertices are stored. vertexColor0_ and stageCoordSize_ also still hold from the draw that
    // stored the setup.
    if (filter_ && sent_.valid && vertexSetupValid_ && std::memcmp(&setup, &vertexSetup_, sizeof setup) == 0) {
        for (const Stream& s : streams_)
            if (s.buffer != nullptr) BufferOf(s.buffer, GL_ARRAY_BUFFER, false);
    } else {
        // Cleared before the attempt, since a failure may leave GL's arrays half changed and
        // matching neither the old setup nor the new one.
        vertexSetupValid_ = false;
        if (!SetUpVertices(indexed ? baseVertex : 0, first, count, &pretransformed)) return;
        // Converted positions depend on the draw's range, the buffer's bytes and the target's
        // size, none of which the setup compares, so a pre-transformed setup is never reused.
        if (!pretransformed) {
            std::memcpy(&vertexSetup_, &setup, sizeof setup);
            vertexSetupValid_ = true;
        }
    }
    ApplyStates(pretransformed);
    ApplyStages();
    ApplyTransforms(pretransformed);
    // Set once the three methods have filled sent_; a draw refused before this point leaves the
    // flag as it was.
    sent_.valid = true;
    const UINT elements = D3DPrimitiveVertexCount(type, primitiveCount);
    if (indexed) {
        D3DINDEXBUFFER_DESC desc{};
        indices_->GetDesc(&desc);
        const GLuint name = BufferOf(indices_, GL_ELEMENT_ARRAY_BUFFER, false);
        // The element buffer is bound when the draw needs it and remembered in boundIndices_, so
        // repeated draws from one index buffer save the call.
        if (name != boundIndices_) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
            boundIndices_ = name;
        }
        const GLenum indexType = desc.Format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const size_t indexBytes = desc.Format == D3DFMT_INDEX32 ? 4 : 2;
        // Direct3D counts the start in indices, GL in bytes: 30 with 16-bit indices becomes 60. GL
        // adds baseVertex to each index itself, so the vertex pointers needn't move for it.
        glDrawElementsBaseVertex(ModeOf(type), GLsizei(elements), indexType,
                                 reinterpret_cast<const void*>(size_t(start) * indexBytes), baseVertex);
    } else {
        glDrawArrays(ModeOf(type), GLint(start), GLsizei(elements));
    }
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    // The base class handles the call first, and GL draws only if it succeeds; its result is
    // returned either way. A draw that Draw itself skips, on a lost device for instance, still
    // reports success.
    const HRESULT hr = RecordingDevice::DrawPrimitive(type, startVertex, primitiveCount);
    if (SUCCEEDED(hr)) Draw(type, primitiveCount, false, 0, 0, 0, startVertex);
    return hr;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                       UINT startIndex, UINT primitiveCount) {
    PlatformAllocScope scope;   // what the GL driver allocates here is never the game's
    const HRESULT hr =
        RecordingDevice::DrawIndexedPrimitive(type, baseVertex, minIndex, numVertices, startIndex, primitiveCount);
    // minIndex and numVertices are passed on because the conversion of pre-transformed vertices
    // needs the range. As above, nothing is drawn when the base class refuses the call.
    if (SUCCEEDED(hr)) Draw(type, primitiveCount, true, baseVertex, minIndex, numVertices, startIndex);
    return hr;
}
