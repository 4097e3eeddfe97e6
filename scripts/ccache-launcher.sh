# Sourced by the build scripts: uses ccache when present, shared between clones of the repository.
# Sets the array `launcher` to the CMake arguments that turn it on (empty without ccache).
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Paths below the checkout are hashed relative to it, so another clone (CI's, say) hits too.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
    # Lets ccache serve sources compiled with the precompiled framework headers.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    # Room for the Release, both sanitizer and the Windows builds at once.
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
fi
