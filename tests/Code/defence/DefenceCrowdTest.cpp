// How a wave of the real "Defence" scene moves over the plaza: at the lowest
// difficulty the zombies of one spawn point fan out across their way to the
// gate instead of walking single file.
#include <cmath>
#include <map>
#include <vector>

#include "DefenceGame.h"

namespace defencetest {
namespace {

struct Walker {
    Vec3 start, now, goal;
    int point = -1;
    double born = 0;  // seconds of play when it appeared
};

class Crowd : public DefenceGame {
protected:
    std::map<const GameObject*, Walker> walkers;

    // Runs the first wave of stage 1 at the given difficulty for the given seconds (the car waits at its
    // start, clear of the crowd) and follows every zombie from where it appeared.
    void follow(int difficulty, double secondsOfPlay) {
        PlayerPrefs::SetInt("ZombieDifficultyLevel", difficulty);
        startStage();
        ZombieSpawner& s = *spawner();
        for (int f = 0; f < static_cast<int>(secondsOfPlay * 60); ++f) {
            for (GameObject* z : liveZombies()) {
                auto [it, fresh] = walkers.try_emplace(z);
                it->second.now = z->transform().position();
                if (!fresh) continue;
                it->second.start = it->second.now;
                it->second.born = f / 60.0;
                it->second.goal = z->getComponent<ZombieAI>()->target();
                float best = 1e9f;
                for (size_t i = 0; i < s.spawnPoints.size(); ++i) {
                    const float d = Vec3::Distance(it->second.start, s.spawnPoints[i].spawnTransform->position());
                    if (d < best) best = d, it->second.point = static_cast<int>(i);
                }
            }
            frames(1);
        }
        ASSERT_GE(walkers.size(), 30u);
        ASSERT_EQ(registered(), static_cast<int>(liveZombies().size())) << "none arrived or was run over";
    }
    // The zombies of the first wave that appeared before the given second, by spawn point.
    std::map<int, std::vector<Walker>> byPoint(double bornBefore) const {
        std::map<int, std::vector<Walker>> out;
        for (const auto& [z, w] : walkers)
            if (w.born < bornBefore) out[w.point].push_back(w);
        return out;
    }
    Vec3 target() { return spawner()->targetArea->position(); }
    // One standard deviation of the zombies' offsets across the line from their point to the gate.
    double SpreadAcross(const std::vector<Walker>& ws, int point) {
        const Vec3 from = spawner()->spawnPoints[static_cast<size_t>(point)].spawnTransform->position();
        Vec3 along = target() - from;
        along.y = 0;
        along = along.normalized();
        const Vec3 across{along.z, 0, -along.x};
        double sum = 0, squares = 0;
        for (const Walker& w : ws) {
            const double o = Vec3::Dot(w.now - from, across);
            sum += o, squares += o * o;
        }
        const double n = static_cast<double>(ws.size()), mean = sum / n;
        return std::sqrt(std::max(0.0, squares / n - mean * mean));
    }
};

// Lowest difficulty: a point releases its zombies one by one, 1.4 s apart; after 18 s the ones that have
// walked at least 5 s spread across the line from their point to the gate by more than 0.8 m (one
// standard deviation).
TEST_F(Crowd, AtTheLowestDifficultyAPointsZombiesFanOutAcrossTheirWay) {
    follow(0, 18);
    int streams = 0;
    for (const auto& [point, ws] : byPoint(13)) {
        if (ws.size() < 5) continue;
        ++streams;
        const double spread = SpreadAcross(ws, point);
        EXPECT_GT(spread, 0.8) << spread << ": the zombies of point " << point << " walk single file";
    }
    EXPECT_GE(streams, 2);
}

}  // namespace
}  // namespace defencetest
