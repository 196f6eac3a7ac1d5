#include "UnpackedPackage.h"

#include <filesystem>

#include "ChildProcess.h"

UnpackedPackage::UnpackedPackage(const std::string& debFile) : root_(file("unpacked root")) {
    std::filesystem::create_directory(root_);
    ChildProcess unpack({"dpkg-deb", "-x", debFile, root_}, path());
    unpacked_ = runToEnd(unpack, 60000) == 0;
    unpackError_ = unpack.standardError();
}
