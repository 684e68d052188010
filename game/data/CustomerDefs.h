// The customers, whose names go into their characters' names and voice-over keys.
#pragma once

#include <string>

namespace game {

class CustomerDefs {
public:
    CustomerDefs() = delete;

    enum CustomerId : unsigned {
        CUSTOMER_VESPERINE = 0,
        CUSTOMER_WHIRRA = 1,
        CUSTOMER_ROSALT = 2,
        CUSTOMER_TIBBET = 3,
        CUSTOMER_COUNT = 4,
        CUSTOMER_NONE = CUSTOMER_COUNT,
    };

    static const char* const CUSTOMER_NAMES[CUSTOMER_COUNT];

    // The customer's name for ids 0 to 3, else empty.
    static std::string getCustomerName(CustomerId id);
};

}  // namespace game
