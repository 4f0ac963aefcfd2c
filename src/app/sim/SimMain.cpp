// quorvane-sim: a bot plays the game headless and reports on its pacing. See --help.
#include <iostream>

#include "app/sim/Simulation.h"

int main(int argc, char** argv) {
    qv::Simulation::Options o;
    if (argc > 1) o.hours = std::stod(argv[1]);
    if (argc > 2) o.seed = std::stoull(argv[2]);
    if (argc > 3) o.ads = std::string(argv[3]) == "ads";
    if (argc > 4) o.dt = std::stof(argv[4]);
    if (argc > 5) o.trace = &std::cerr;
    qv::Simulation sim(o);
    auto r = sim.Run();
    for (auto& e : r.events) std::cout << e.t << " " << e.what << " " << e.detail << "\n";
    for (auto& [a, n] : r.acts) std::cout << a << ": " << n << "\n";
    for (auto& p : r.problems) std::cout << "PROBLEM " << p << "\n";
    std::cout << "idle " << r.idle << " frames " << r.frames << " wall " << r.wallSeconds
              << " money " << r.samples.back().money << " skip " << r.skippedTutorial << "\n";
}
