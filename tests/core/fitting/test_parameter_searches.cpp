#include "core/fitting/parameter_searches.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/structures/rotation.hpp"

using namespace morphalyst;

TEST(IterativeOptimization, KeepsAnExactInitialValue) {
    const std::vector<double> factors{1.0, -1.0, 0.5};
    const double x0 = 1.37;
    const std::vector<double> real{x0 * 1.0, x0 * -1.0, x0 * 0.5};
    for (int cycle : {0, 3}) EXPECT_EQ(iterative_optimization(real, factors, x0, cycle), x0);
}

TEST(IterativeOptimization, StepSequences) {
    // Everything below the start is better: after the first step re-evaluates x0, the search
    // walks x0 - 0.25, x0 - 0.5, ... and is cut off after 50 steps at x0 - 49 * 0.25.
    EXPECT_EQ(iterative_optimization(std::vector<double>{-1000.0}, std::vector<double>{1.0}, 2.0, 0), 2.0 - 49 * 0.25);
    // A minimum at 0.4 from 1.0: 0.75 and 0.5 improve, 0.25 does not, so the search turns
    // back with steps of 0.125, 0.0625, ... and ends within the cycle's precision.
    const std::vector<double> one{1.0};
    EXPECT_NEAR(iterative_optimization(std::vector<double>{0.4}, one, 1.0, 0), 0.4, 1e-4);
    EXPECT_NEAR(iterative_optimization(std::vector<double>{0.4}, one, 1.0, 3), 0.4, 1e-7);
    // The target of cycle c is 10^-(4 + c): a later cycle refines further.
    const double coarse = iterative_optimization(std::vector<double>{1.0 / 3}, one, 0.0, 0);
    const double fine = iterative_optimization(std::vector<double>{1.0 / 3}, one, 0.0, 2);
    EXPECT_LT(std::abs(fine - 1.0 / 3), std::abs(coarse - 1.0 / 3));
    // Least squares over several values: sum r f / sum f^2.
    EXPECT_NEAR(iterative_optimization(std::vector<double>{3.3, 6.6, -1.0}, std::vector<double>{1.0, 2.0, -0.5}, 0.0, 1),
                (3.3 + 13.2 + 0.5) / 5.25, 1e-5);
}

TEST(IterativeRotationalOptimization, FindsTheTurnAboutTheAxis) {
    const Vec3 axis = unit({0.2, -0.3, 1.0});
    std::vector<Vec3> model{{1.0, 0.0, 0.2}, {0.0, 1.2, -0.5}, {-0.7, -0.7, 0.9}};
    std::vector<Vec3> real;
    for (const Vec3& m : model) real.push_back(rotate(m, axis, 0.3));
    const std::vector<double> ones(3, 1.0);
    EXPECT_NEAR(iterative_rotational_optimization(real, model, ones, axis, 2), 0.3, 1e-6);
    // Factors of opposite sign: one belt turns each way; heights play no part.
    const std::vector<double> signs{1.0, -1.0, -1.0};
    std::vector<Vec3> twisted;
    for (std::size_t i = 0; i < model.size(); ++i) {
        twisted.push_back(add_vec(rotate(model[i], axis, -0.2 * signs[i]), scale(axis, 0.4)));
    }
    EXPECT_NEAR(iterative_rotational_optimization(twisted, model, signs, axis, 2), -0.2, 1e-6);
    // Already in place: no turn.
    EXPECT_EQ(iterative_rotational_optimization(model, model, ones, axis, 0), 0.0);
    // Sequences pair up to the shortest.
    EXPECT_NEAR(iterative_rotational_optimization(real, std::vector<Vec3>(model.begin(), model.begin() + 2), ones, axis, 2),
                0.3, 1e-6);
}
