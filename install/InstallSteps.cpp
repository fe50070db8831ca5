#include "InstallSteps.h"

namespace {

template <typename F, typename... Args>
void call(const F& f, Args... args)
{
    if (f)
        f(args...);
}

} // namespace

void runInstallSteps(const InstallOptions& options, const InstallHooks& hooks)
{
    call(hooks.progress, 5);
    call(hooks.wait, 100);
    call(hooks.progress, 25);
    if (options.startMenu)
        call(hooks.addToMenu);
    call(hooks.wait, 300);
    call(hooks.progress, 50);
    if (options.desktop)
        call(hooks.addToDesktop);
    call(hooks.wait, 300);
    call(hooks.progress, 75);
    if (options.addSymbols) {
        call(hooks.startCompanion);
        call(hooks.wait, 300);
    }
    call(hooks.progress, 100);
    call(hooks.wait, 200);
}
