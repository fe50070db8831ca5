/*
 * Builds the installer's five steps as closures over copies of the hooks and options, then runs
 * them in order with each one's pause. Each step reports its progress first, then does its
 * optional action. call skips any hook left empty, so a caller may leave out any of them.
 */
#include "InstallSteps.h"

namespace {

template <typename F, typename... Args>
void call(const F& f, Args... args)
{
    if (f)
        f(args...);
}

} // namespace

std::vector<InstallStep> installSteps(const InstallOptions& options, const InstallHooks& hooks)
{
    std::vector<InstallStep> steps;
    // The lambdas capture hooks and options by value, so the steps stay usable after the caller's
    // structs are gone.
    steps.push_back({[hooks] { call(hooks.progress, 5); }, 100});
    steps.push_back({[hooks, options] {
                         call(hooks.progress, 25);
                         if (options.startMenu)
                             call(hooks.addToMenu);
                     },
                     300});
    steps.push_back({[hooks, options] {
                         call(hooks.progress, 50);
                         if (options.desktop)
                             call(hooks.addToDesktop);
                     },
                     300});
    steps.push_back({[hooks, options] {
                         call(hooks.progress, 75);
                         if (options.addSymbols)
                             call(hooks.startCompanion);
                     },
                     options.addSymbols ? 300 : 0});
    steps.push_back({[hooks] { call(hooks.progress, 100); }, 200});
    return steps;
}

void runInstallSteps(const InstallOptions& options, const InstallHooks& hooks)
{
    for (const InstallStep& step : installSteps(options, hooks)) {
        step.run();
        // A step with pauseAfter 0 never calls the wait hook.
        if (step.pauseAfter > 0)
            call(hooks.wait, step.pauseAfter);
    }
}
