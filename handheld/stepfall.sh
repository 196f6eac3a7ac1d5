#!/bin/sh
# Starts Stepfall from its own folder, where it finds Images/ and keeps data.dat,
# whichever folder the console's menu or a shell starts this script from.
cd "$(dirname "$0")" || exit 1
exec ./stepfall "$@"
