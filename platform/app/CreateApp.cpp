#include "platform/app/CreateApp.h"

#include "platform/app/ZoApp.h"

// When the shared count cannot be made, shared_ptr deletes the object and rethrows to the host.
extern "C" __attribute__((visibility("default"))) boost::shared_ptr<CAppInterface> CreateApp(void* hostData)
{
    return boost::shared_ptr<CAppInterface>(new ZoApp(hostData));
}
