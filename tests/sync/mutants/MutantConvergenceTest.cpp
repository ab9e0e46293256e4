#include "ConvergenceRun.h"

namespace {

// Built against an engine with one fault switched on (tests/CMakeLists.txt): the convergence run
// that passes with the real engine must report a fault here, else it could not catch this one.
TEST(MutantConvergenceTest, TheConvergenceRunFindsTheFault)
{
    std::vector<std::string> faults;
    for (unsigned seed : {11u, 12u, 13u}) {
        Convergence run(seed);
        for (const std::string &fault : awayAcrossCompactions(run))
            faults.push_back(fault);
    }
    EXPECT_FALSE(faults.empty()) << "the run passes against the mutant " CHRONELL_SYNC_MUTANT_NAME;
    if (!faults.empty())
        std::cout << "found in the mutant " CHRONELL_SYNC_MUTANT_NAME ": " << faults.front() << "\n";
}

} // namespace
