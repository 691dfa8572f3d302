// The field codecs every replicated value travels through: write/read pairs
// over a BitStream for fractions, unit floats, angles, world coordinates,
// directions, positions, quaternions, rigid matrices, magnitudes, character
// and team references, texts, energy bars and button words, and the
// table-driven class-property reader. A reader consumes exactly the bits its
// writer produced and gives the value to the codec's resolution.
//
//   ResetNetPrecision();                       // start of a message part
//   int previous = SetNetPrecision(1);         // exact: raw 32-bit floats
//   WriteNetPrecision(s); WriteNetPosition(s, p);
//   ... ReadNetPrecision(s); ReadNetPosition(s, &p);
//
// A non-finite value quantises to the low end of its range; a raw float read
// that is not finite arrives as the low end too. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Source/net/NetPropertyServices.h"
#include "platform/d3d9/D3DXMath.h"

class BitStream;
class Character;
class EnergyBar;
class Team;
class Weapon;

// Precision level 0-3; level 1 writes the precision-dependent codecs as raw floats.
constexpr int kNetPrecisionExact = 1;
int SetNetPrecision(int level);
int GetNetPrecision();
void ResetNetPrecision();
void WriteNetPrecision(BitStream& s);
void ReadNetPrecision(BitStream& s);

// Scalars.
void WriteFraction8(BitStream& s, float v);
float ReadFraction8(BitStream& s);
void WriteFraction11(BitStream& s, float v);
float ReadFraction11(BitStream& s);
void WriteUnitFloat13(BitStream& s, float v);
float ReadUnitFloat13(BitStream& s);
void WriteUnitFloat11(BitStream& s, float v);
float ReadUnitFloat11(BitStream& s);
void WriteUnitFloat7(BitStream& s, float v);
float ReadUnitFloat7(BitStream& s);
void WriteUnitFloat4(BitStream& s, float v);
float ReadUnitFloat4(BitStream& s);
void WriteNetAngle(BitStream& s, float radians);
float ReadNetAngle(BitStream& s);
void WriteWorldCoordinate(BitStream& s, float v);
float ReadWorldCoordinate(BitStream& s);
void WriteHeightCoordinate(BitStream& s, float v);
float ReadHeightCoordinate(BitStream& s);
// Any range: the quantised float with a non-finite value or read mapped to min.
void WriteNetFloat(BitStream& s, float v, float min, float max, int bits);
float ReadNetFloat(BitStream& s, float min, float max, int bits);

// Composites.
void WriteDirection(BitStream& s, const Vector3& v);
void ReadDirection(BitStream& s, Vector3* out);
void WriteFlatDirection(BitStream& s, float a, float b);
// Renormalised by two Newton steps towards unit length.
void ReadFlatDirection(BitStream& s, float* a, float* b);
void WriteNetPosition(BitStream& s, const Vector3& p);
void ReadNetPosition(BitStream& s, Vector3* out);
void WriteNetQuaternion(BitStream& s, const Quaternion& q);
// Not normalised; four zero components arrive as the identity.
void ReadNetQuaternion(BitStream& s, Quaternion* out);
void WriteNetMatrix(BitStream& s, const Matrix4& m);
void ReadNetMatrix(BitStream& s, Matrix4* out);
// Width -1 derives the width from the maximum magnitude (NetVectorWidth).
void WriteNetVector(BitStream& s, const Vector3& v, float maxMagnitude, int width);
void ReadNetVector(BitStream& s, Vector3* out, float maxMagnitude, int width);
int NetVectorWidth(float maxMagnitude);

// References. A character index above 255 has no code and travels as none.
void WriteCharacterRef(BitStream& s, const Character* c);
Character* ReadCharacterRef(BitStream& s);
void WriteTeamRef(BitStream& s, const Team* t);
Team* ReadTeamRef(BitStream& s);
void WriteOptionalWeaponState(BitStream& s, const Weapon* w);
// Reads the state into w when the presence bit is set; false when it is set
// and no weapon is given (the rest of the stream cannot be followed).
bool ReadOptionalWeaponState(BitStream& s, Weapon* w);
// The weapon's state without the presence bit.
void WriteWeaponState(BitStream& s, const Weapon& w);
void ReadWeaponState(BitStream& s, Weapon& w);

// At most capacity - 1 bytes; the reader always terminates its buffer.
void WriteNetString(BitStream& s, const char* text, int capacity);
void ReadNetString(BitStream& s, char* buffer, int capacity);

void WriteEnergyBar(BitStream& s, const EnergyBar& bar);
void ReadEnergyBar(BitStream& s, EnergyBar& bar);

// Bits 0-4 (flag combination) and 24-28 (top of the hold time) travel in 9 bits.
void WriteButtonWord(uint32_t word, BitStream& s);
void ReadButtonWord(uint32_t* word, BitStream& s);
// The 4-bit code of a flag combination (0 for none) and back.
int ButtonComboCode(uint32_t combination);
uint32_t ButtonComboOfCode(int code);

// The class-property field table (ReadPropertyByTable) is in NetPropertyServices.h.
