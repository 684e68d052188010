// Texture keys of pictures that the handheld keyed by the address of their pixels. An address does
// not fit a 32-bit key here, so each picture gets a key of its own from a counter, in the range the
// handheld's main memory gave (0x02000000 to 0x023FFFFF), one home slot of the texture cache apart.
#pragma once

#include <cstdint>

namespace dslib {

// The key of the pixels, made on the first request; the same pixels keep it until it is forgotten.
uint32_t addressTextureKey(const void* pixels);
// The key held for the pixels, 0 when there is none.
uint32_t findAddressTextureKey(const void* pixels);
// Forgets the pixels' key, for pixels whose memory is about to be freed: a later picture at the same
// address must not find the old texture under it.
void forgetAddressTextureKey(const void* pixels);

}  // namespace dslib
