// One collision-manager frame with 64, 256 and 1,024 moving units among 5,000
// static bodies, and ray casts into the same world through the grid's ray
// walk and the objects' ray tests. Prints the time per moving object and per
// ray, and how they grow with the count (ratios to the smallest count).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/TreeGrid.h"
#include "Source/world/TerrainHeightField.h"

namespace {

constexpr int kStatics = 5000;
constexpr float kArea = 400.0f;   // statics and units within -200 .. 200 on x and z

class Body : public CollisionObject {
public:
    Body(CollisionModel* model, const Vector3& p, float radius) : CollisionObject(0, model, nullptr, nullptr) {
        matrix_ = Matrix4::Identity();
        matrix_.Row(3) = p;
        SetCenter(p);
        SetBoundRadius(radius);
        SetGridRadius(radius);
    }
    const Vector3& GetPosition() const override { return matrix_.Row(3); }
    const Matrix4& GetMatrix() const override { return matrix_; }
    void SetPosition(const Vector3& p) override {
        matrix_.Row(3) = p;
        SetCenter(p);
    }

private:
    Matrix4 matrix_;
};

std::unique_ptr<CollisionModel> MakeModel(bool box, float size) {
    auto model = std::make_unique<CollisionModel>();
    CollisionPrimitive p;
    if (box) {
        p.SetBox(size, size, size, -1.0f);
    } else {
        p.SetSphere(size);
    }
    model->AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, p));
    return model;
}

struct RayCast : TreeGridContext {
    Vector3 origin, direction;
    float remaining = 0.0f;
    CollisionObject* hit = nullptr;
};

bool RayCallback(TreeGridObject* entry, TreeGridContext* context, float*) {
    auto* ray = static_cast<RayCast*>(context);
    auto* object = static_cast<CollisionObject*>(entry);
    const float f = object->RayTest(ray->origin, ray->direction, ray->remaining, nullptr, nullptr, false, 0.0f);
    if (f < 1.0f) {
        ray->hit = object;
        ray->remaining *= f;
    }
    return true;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
    UnloadTerrainData();
    CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024));
    SetMaxCollisionDistance(100000.0f);   // every object near: the full cost
    const Vector3 view(0, 0, 0);
    SetCollisionViewPositions(&view, 1);
    CollisionManager& manager = *GetCollisionManager();

    std::mt19937 random(12345);
    std::uniform_real_distribution<float> coord(-kArea * 0.5f, kArea * 0.5f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);

    auto boxModel = MakeModel(true, 1.0f);
    auto ballModel = MakeModel(false, 1.5f);
    auto soldierModel = MakeModel(false, 0.5f);
    std::vector<std::unique_ptr<Body>> statics;
    for (int i = 0; i < kStatics; ++i) {
        const bool box = (i & 1) == 0;
        statics.push_back(std::make_unique<Body>(box ? boxModel.get() : ballModel.get(),
                                                 Vector3(coord(random), 0.0f, coord(random)), box ? 1.74f : 1.5f));
        statics.back()->RegisterAsStatic();
    }

    const int counts[] = {64, 256, 1024};
    double perObject[3] = {};
    for (int c = 0; c < 3; ++c) {
        std::vector<std::unique_ptr<Body>> units;
        for (int i = 0; i < counts[c]; ++i) {
            units.push_back(std::make_unique<Body>(soldierModel.get(), Vector3(coord(random), 0.0f, coord(random)), 0.5f));
            units.back()->RegisterAsUnit();
        }
        manager.Run(0.033f);   // settle the spawn overlaps
        double best = 1e30;
        for (int frame = 0; frame < 20; ++frame) {
            for (auto& u : units) {
                const Vector3 p = u->GetPosition();
                u->SetPosition(Vector3(std::clamp(p.x + unit(random) * 0.3f, -200.0f, 200.0f), 0.0f,
                                       std::clamp(p.z + unit(random) * 0.3f, -200.0f, 200.0f)));
            }
            const auto start = std::chrono::steady_clock::now();
            manager.Run(0.033f);
            best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
        }
        perObject[c] = best / counts[c];
        std::printf("Run with %4d moving units: %9.1f us per frame, %7.3f us per unit\n", counts[c], best * 1e6,
                    perObject[c] * 1e6);
    }

    const int rayCounts[] = {10000, 100000};
    double perRay[2] = {};
    for (int c = 0; c < 2; ++c) {
        std::vector<RayCast> rays(rayCounts[c]);
        for (RayCast& r : rays) {
            r.classMask = 0xBE;
            r.origin = Vector3(coord(random), unit(random) * 2.0f, coord(random));
            Vector3 d(unit(random), unit(random) * 0.1f, unit(random));
            const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            r.direction = len > 0.0f ? d / len : Vector3(1, 0, 0);
        }
        int hits = 0;
        const auto start = std::chrono::steady_clock::now();
        for (RayCast& r : rays) {
            r.remaining = 50.0f;
            manager.GetGrid()->QueryRay(r.origin, r.origin + r.direction * 50.0f, RayCallback, &r);
            hits += r.hit != nullptr;
        }
        const double t = Seconds(std::chrono::steady_clock::now() - start);
        perRay[c] = t / rayCounts[c];
        std::printf("%6d ray casts of 50 units: %9.1f us total, %7.3f us per ray, %d hits\n", rayCounts[c], t * 1e6,
                    perRay[c] * 1e6, hits);
    }

    std::printf("per-unit time ratio 256/64: %.2f, 1024/64: %.2f (1.00 = linear total cost)\n",
                perObject[1] / perObject[0], perObject[2] / perObject[0]);
    std::printf("per-ray time ratio 100000/10000: %.2f\n", perRay[1] / perRay[0]);
    std::printf("far-mask spills: %u, sub-step clamps: %u\n", manager.GetFarMaskSpillCount(),
                manager.GetSubStepClampCount());

    statics.clear();
    DestroyCollisionManager();
    return 0;
}
