/*
 * Returns the record shared through the current app context.
 */
#include "services/Singleton.h"

#include "platform/core/Context.h"

std::shared_ptr<Singleton> Singleton::getInstance() {
    return platform::Context::current().shared<Singleton>();
}
