#pragma once

#include <string>

#include "BuildPaths.h"
#include "TempDir.h"

// The desktop package unpacked with dpkg-deb into a fresh folder whose path has a blank in
// it, the way a player might unpack it anywhere; nothing is installed on the machine.
class UnpackedPackage : public TempDir {
public:
    explicit UnpackedPackage(const std::string& debFile);
    bool unpacked() const { return unpacked_; }
    const std::string& unpackError() const { return unpackError_; }
    // A path inside the unpacked tree, such as "usr/games/stepfall".
    std::string installed(const std::string& path) const { return root_ + "/" + path; }
    std::string launcher() const { return installed("usr/games/stepfall"); }
    std::string program() const { return installed("usr/lib/games/stepfall/stepfall"); }
    std::string pictures() const { return installed("usr/share/games/stepfall/Images"); }
    std::string sounds() const { return installed("usr/share/games/stepfall/Sounds"); }

private:
    std::string root_;
    bool unpacked_ = false;
    std::string unpackError_;
};
