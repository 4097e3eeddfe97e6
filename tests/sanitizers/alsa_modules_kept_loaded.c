/* Preloaded into the Standalone application that the address-sanitizer run of the host tests
   starts: keeps ALSA's plug-in modules loaded once they are loaded.

   Listing ALSA's devices loads the modules of libasound2-plugins (pcm_jack, pcm_pulse, pcm_oss,
   ...) that Linux musicians have installed, and ALSA unloads them again with dlclose, taking the
   JACK and PulseAudio client libraries with them. Memory those libraries still hold then looks
   leaked, from frames in "<unknown module>" that no suppression can name, since the module is gone
   by the time the leak check runs. Kept loaded, their memory stays reachable, so the leak check
   is left free to report any leak of ours. Every other library is unloaded as usual. Not
   instrumented: it must not need the sanitizer's runtime of its own. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

static int isAlsaPluginModule (void* handle)
{
    struct link_map* map = NULL;

    if (dlinfo (handle, RTLD_DI_LINKMAP, &map) != 0 || map == NULL || map->l_name == NULL)
        return 0;

    const char* slash = strrchr (map->l_name, '/');
    const char* name = slash != NULL ? slash + 1 : map->l_name;
    static const char prefix[] = "libasound_module_";
    return strncmp (name, prefix, sizeof (prefix) - 1) == 0;
}

int dlclose (void* handle)
{
    if (handle != NULL && isAlsaPluginModule (handle))
        return 0;

    static int (*systemDlclose) (void*) = NULL;

    if (systemDlclose == NULL)
        systemDlclose = (int (*) (void*)) dlsym (RTLD_NEXT, "dlclose");

    return systemDlclose (handle);
}
