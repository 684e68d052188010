// The four customers who order bows.
#pragma once

#include <cstdint>

namespace game {

struct CustomerDefs {
    enum CustomerId : uint32_t {
        CUSTOMER_0 = 0,
        CUSTOMER_1 = 1,
        CUSTOMER_2 = 2,
        CUSTOMER_3 = 3,
        CUSTOMER_NONE = 4,
    };
};

}  // namespace game
