#include "ui/NRStorageDataTool.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Sandbox.h"

bool NRStorageDataTool::storageDataWithDict(const platform::Json& dict, const std::string& fileName) {
    const auto path = platform::Context::current().sandbox().documents() / fileName;
    // Written in one atomic step, with no empty file first: a failed write keeps the last good file.
    const bool written = platform::PlistFile(path).write(dict);
    if (!written)
        platform::log("could not store {}", fileName);
    return written;
}
