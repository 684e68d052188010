/*
 * Maps the tablet and tx900 flags to a JSON factory platform id; both false gives -1.
 */
#include "platform/app/MenuPlatform.h"

#include "dslib/json/JsonObjectFactory.h"

int chooseMenuPlatform(bool tablet, bool tx900)
{
    if (tablet)
        return tx900 ? dslib::JsonObjectFactory::Pimlox2 : dslib::JsonObjectFactory::Pimlox;
    return tx900 ? dslib::JsonObjectFactory::Zandrel2 : -1;
}
