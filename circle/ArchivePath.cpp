#include "circle/ArchivePath.h"

#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"

std::filesystem::path ArchivePath::archivePath(const std::string& fileName) {
    return platform::Context::current().sandbox().documents() / fileName;
}
