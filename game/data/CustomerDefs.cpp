/*
 * Customer names looked up by CustomerId; CUSTOMER_NONE or any larger id gives an empty name.
 */
#include "game/data/CustomerDefs.h"

namespace game {

const char* const CustomerDefs::CUSTOMER_NAMES[CUSTOMER_COUNT] = {
    "VESPERINE",
    "WHIRRA",
    "ROSALT",
    "TIBBET",
};

std::string CustomerDefs::getCustomerName(CustomerId id)
{
    return id < CUSTOMER_COUNT ? CUSTOMER_NAMES[id] : std::string();
}

}  // namespace game
