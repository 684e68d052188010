// Matrix functions of the emulated handheld SDK on 20.12 matrices (see types.h for the layout).
// Products are formed exactly in 64 bits and shifted right arithmetically by 12 (truncating), one
// shift per sum of products. Every function accepts a destination that is also a source.
//
// Only what the engine draws with computes anything on this platform; the functions in the second
// list below exist with the SDK's names and deliberately do nothing (they return at once and write
// nothing), which is their behaviour here.
#pragma once

#include "sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void MTX_Identity22(FxMtx22* m);
void MTX_Identity33(FxMtx33* m);
void MTX_Identity43(FxMtx43* m);
void MTX_Identity44(FxMtx44* m);

void MTX_Copy22(const FxMtx22* src, FxMtx22* dst);
void MTX_Copy33(const FxMtx33* src, FxMtx33* dst);
void MTX_Copy43(const FxMtx43* src, FxMtx43* dst);
void MTX_Copy44(const FxMtx44* src, FxMtx44* dst);
// Rows 0 to 3 of src with a fourth column (0, 0, 0, 1.0).
void MTX_Copy43To44(const FxMtx43* src, FxMtx44* dst);

void MTX_Scale43(FxMtx43* m, fx32 x, fx32 y, fx32 z);
void MTX_RotX43(FxMtx43* m, fx32 sinVal, fx32 cosVal);
void MTX_RotY43(FxMtx43* m, fx32 sinVal, fx32 cosVal);
void MTX_RotZ43(FxMtx43* m, fx32 sinVal, fx32 cosVal);
// Rotation about a unit axis.
void MTX_RotAxis33(FxMtx33* m, const FxVec3* axis, fx32 sinVal, fx32 cosVal);
void MTX_RotAxis43(FxMtx43* m, const FxVec3* axis, fx32 sinVal, fx32 cosVal);

// dst rows 0..2 = src rows 0..2 scaled by x, y, z (a point is scaled before src applies).
void MTX_ScaleApply33(const FxMtx33* src, FxMtx33* dst, fx32 x, fx32 y, fx32 z);
void MTX_ScaleApply43(const FxMtx43* src, FxMtx43* dst, fx32 x, fx32 y, fx32 z);
// dst = src with the translation moved by x·row0 + y·row1 + z·row2 (a point is moved before src).
void MTX_TransApply43(const FxMtx43* src, FxMtx43* dst, fx32 x, fx32 y, fx32 z);
// ab = a x b: a point transformed by ab is transformed by a first, then by b.
void MTX_Concat43(const FxMtx43* a, const FxMtx43* b, FxMtx43* ab);
void MTX_Concat44(const FxMtx44* a, const FxMtx44* b, FxMtx44* ab);
// dst = v x (rows 0..2) + row 3.
void MTX_MultVec43(const FxVec3* v, const FxMtx43* m, FxVec3* dst);
// 0 on success; -1 when the determinant is 0, dst then untouched.
int MTX_Inverse43(const FxMtx43* src, FxMtx43* dst);
void MTX_LookAt(const FxVec3* eye, const FxVec3* up, const FxVec3* target, FxMtx43* m);

// Empty on this platform.
void MTX_Transpose22(const FxMtx22* src, FxMtx22* dst);
void MTX_Scale22(FxMtx22* m, fx32 x, fx32 y);
void MTX_ScaleApply22(const FxMtx22* src, FxMtx22* dst, fx32 x, fx32 y);
void MTX_Rot22(FxMtx22* m, fx32 sinVal, fx32 cosVal);
void MTX_Concat22(const FxMtx22* a, const FxMtx22* b, FxMtx22* ab);
int MTX_Inverse22(const FxMtx22* src, FxMtx22* dst);  // returns 0
void MTX_Transpose33(const FxMtx33* src, FxMtx33* dst);
void MTX_Scale33(FxMtx33* m, fx32 x, fx32 y, fx32 z);
void MTX_RotX33(FxMtx33* m, fx32 sinVal, fx32 cosVal);
void MTX_RotY33(FxMtx33* m, fx32 sinVal, fx32 cosVal);
void MTX_RotZ33(FxMtx33* m, fx32 sinVal, fx32 cosVal);
void MTX_Concat33(const FxMtx33* a, const FxMtx33* b, FxMtx33* ab);
void MTX_MultVec33(const FxVec3* v, const FxMtx33* m, FxVec3* dst);
int MTX_Inverse33(const FxMtx33* src, FxMtx33* dst);  // returns 0
void MTX_Transpose44(const FxMtx44* src, FxMtx44* dst);
void MTX_Scale44(FxMtx44* m, fx32 x, fx32 y, fx32 z);
void MTX_ScaleApply44(const FxMtx44* src, FxMtx44* dst, fx32 x, fx32 y, fx32 z);
void MTX_RotX44(FxMtx44* m, fx32 sinVal, fx32 cosVal);
void MTX_RotY44(FxMtx44* m, fx32 sinVal, fx32 cosVal);
void MTX_RotZ44(FxMtx44* m, fx32 sinVal, fx32 cosVal);
void MTX_RotAxis44(FxMtx44* m, const FxVec3* axis, fx32 sinVal, fx32 cosVal);
void MTX_TransApply44(const FxMtx44* src, FxMtx44* dst, fx32 x, fx32 y, fx32 z);
void MTX_Copy33To43(const FxMtx33* src, FxMtx43* dst);
void MTX_Copy33To44(const FxMtx33* src, FxMtx44* dst);
void MTX_Copy43To33(const FxMtx43* src, FxMtx33* dst);
void MTX_Copy44To33(const FxMtx44* src, FxMtx33* dst);
void MTX_Copy44To43(const FxMtx44* src, FxMtx43* dst);
void MTX_FrustumW(fx32 top, fx32 bottom, fx32 left, fx32 right, fx32 nearZ, fx32 farZ, fx32 scaleW,
                  FxMtx44* m);
void MTX_PerspectiveW(fx32 fovySin, fx32 fovyCos, fx32 aspect, fx32 nearZ, fx32 farZ, fx32 scaleW,
                      FxMtx44* m);
void MTX_OrthoW(fx32 top, fx32 bottom, fx32 left, fx32 right, fx32 nearZ, fx32 farZ, fx32 scaleW,
                FxMtx44* m);
// The W forms with scale 1.0, so these are empty too.
void MTX_Frustum(fx32 top, fx32 bottom, fx32 left, fx32 right, fx32 nearZ, fx32 farZ, FxMtx44* m);
void MTX_Perspective(fx32 fovySin, fx32 fovyCos, fx32 aspect, fx32 nearZ, fx32 farZ, FxMtx44* m);
void MTX_Ortho(fx32 top, fx32 bottom, fx32 left, fx32 right, fx32 nearZ, fx32 farZ, FxMtx44* m);

#ifdef __cplusplus
}
#endif
