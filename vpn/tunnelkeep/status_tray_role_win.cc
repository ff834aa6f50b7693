#include "vpn/tunnelkeep/status_tray_role_win.h"

#include <memory>
#include <utility>

#include "kit/command_line_args.h"
#include "kit/task/thread_pool.h"
#include "kit/win/service_control_manager.h"
#include "vpn/tunnelkeep/status_tray/status_tray_runner_win.h"

namespace vpn {

int RunStatusTrayRole(const TunnelkeepBindings& bindings) {
  StatusTrayRunner::Dependencies dependencies;
  // The bindings outlive the role.
  dependencies.service_control_manager =
      std::shared_ptr<kit::ServiceControlManager>(
          bindings.service_control_manager, [](kit::ServiceControlManager*) {});
  dependencies.manager_client = bindings.wireguard_manager_client;
  dependencies.ras_task_runner =
      kit::ThreadPool::GetInstance().CreateTaskRunner();
  dependencies.force_dark_mode =
      kit::CommandLineArgs::ForCurrentProcess().HasSwitch("force-dark-mode");
  // The process's one tray: it ends with the process once this returns.
  StatusTrayRunner runner(std::move(dependencies));
  return runner.RunMessageLoop();
}

}  // namespace vpn
