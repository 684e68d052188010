// Everything of the emulated handheld SDK.
#pragma once

#include "sdk/types.h"
#include "sdk/os.h"
#include "sdk/cp.h"
#include "sdk/crc32.h"
#include "sdk/std.h"
#include "sdk/fx.h"
#include "sdk/mtx.h"
#include "sdk/g2.h"
#include "sdk/gles11.h"
#include "sdk/nct.h"
