#ifndef INSTALLER_SETUP_E2E_FAULT_SWEEP_WIN_H_
#define INSTALLER_SETUP_E2E_FAULT_SWEEP_WIN_H_

// The fault run over the real program: the test composition of setup is run
// once counting the install list's steps, then once per step whose failure
// fails the list, and the machine is demanded back as it was each time.

#include <cstdio>
#include <string>
#include <vector>

#include "installer/setup/e2e/allowed_differences_win.h"
#include "installer/setup/e2e/setup_fault_plan.h"
#include "installer/setup/e2e/work_list_record_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"

namespace installer::e2e {

struct FaultRoad {
  // The test composition's command line for the road's install.
  kit::CommandLineArgs setup_command;
  RunFacts facts;
  // The version the road installs, for the result values of a good run.
  std::string new_version;
};

// Runs `road` once counting and writes the record to `record`. Prints the
// listing and the numbered steps to `out`. False, with the reason printed,
// when the run did not succeed, the record cannot be read or its steps are
// not the listed list's.
bool CountSteps(const FaultRoad& road, const kit::PathName& record,
                std::FILE* out, WorkListRecord* result);

// Fails, in `mode` (before or after), every step of `steps` that is not
// best-effort: each run must exit 7 with "InstallerResult" 1,
// "InstallerError" 7 and the text of message 2830, and leave a snapshot
// equal to the one before the run but for the allowed differences. Prints
// each position's outcome and "K of K positions restored"; true when all
// were.
bool SweepFaults(const FaultRoad& road, const std::vector<CountedStep>& steps,
                 SetupFaultPlan::Mode mode, std::FILE* out);

// Fails the first best-effort step before it acts: the install must still
// succeed. True when it did (or there is no best-effort step).
bool FailABestEffortStep(const FaultRoad& road,
                         const std::vector<CountedStep>& steps, std::FILE* out);

// Fails the last failing step after it acted while the rollback of the
// first tree move is left out: the comparison must report the machine as not
// restored, naming that step and the lines that differ. True when it did.
bool ShowASkippedRollbackIsCaught(const FaultRoad& road,
                                  const std::vector<CountedStep>& steps,
                                  std::FILE* out);

}  // namespace installer::e2e

#endif  // INSTALLER_SETUP_E2E_FAULT_SWEEP_WIN_H_
