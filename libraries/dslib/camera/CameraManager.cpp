/*
 * Blends camera points into one position, target and up vector for each of two cameras, top and
 * bottom. Registered points put pointers to their vectors into three weighted lists. Transitions
 * add weight to those entries or to other transitions through setPercent, and filters reshape the
 * blended result. Each update ranks transitions if their targets changed, zeroes every weight,
 * updates points, runs transitions from least to most targeted, blends the lists, applies safety,
 * then filters, then safety again, and finally positions the screens' cameras. reset and clearAll
 * bump a counter that makes a running update stop.
 */
#include "dslib/camera/CameraManager.h"

#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/Screens.h"
#include "dslib/model/Model3D.h"

#include <algorithm>

namespace dslib {

namespace {

constexpr int kOne = 4096;
constexpr uint32_t kMaxPriority = 20;
constexpr size_t kReservedTransitions = 32;

// Highest priority first, compared unsigned.
struct TransComparitor {
    bool operator()(const CameraManager::TransitionPtr& a, const CameraManager::TransitionPtr& b) const {
        return a->priority > b->priority;
    }
};

X<int, 12u> weightOf(X<int, 12u> percent, bool hasPercent) {
    // An entry that no transition has touched this frame counts at full weight 1.0, so a point
    // outside any transition still shows.
    return hasPercent ? percent : X<int, 12u>::fromRaw(kOne);
}

// The product of two 20.12 values rounded down (64-bit product, arithmetic shift).
X<int, 12u> mulFloor(X<int, 12u> a, X<int, 12u> b) {
    // Example: 0.5 times 0.5 is 2048 times 2048 shifted down 12, which is raw 1024, or 0.25.
    return X<int, 12u>::fromRaw(static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>((int64_t(a.raw) * b.raw) >> 12))));
}

}  // namespace

void BaseCameraTransition::setPercent(const unsigned int& targetId, const X<int, 12u>& value) {
    // Reports this transition as the setter, so the manager scales value by this transition's own
    // weight. Without a manager nothing is set.
    if (theDSLib.m_pCameraManager != nullptr) theDSLib.m_pCameraManager->setPercent(targetId, value, id);
}

int CollectionTransition::update() {
    // Every listed id gets full weight, which the manager then scales by the collection's own
    // weight.
    for (unsigned int target : ids) setPercent(target, X<int, 12u>::fromRaw(kOne));
    return 1;
}

CameraManager::CameraManager() = default;

CameraManager::~CameraManager() {
    filters.clear();
    // Swapping with an empty vector frees the storage as well as the elements.
    std::vector<TransitionPtr>().swap(transitions);
    points.clear();
    ups.clear();
    targets.clear();
    positions.clear();
}

// ----- ids -----

bool CameraManager::idInUse(uint32_t id) const {
    for (const std::list<camVector>* list : {&positions, &targets, &ups}) {
        for (const camVector& entry : *list) {
            if (entry.id == id) return true;
        }
    }
    for (const TransitionPtr& transition : transitions) {
        if (transition->id == id) return true;
    }
    return false;
}

uint32_t CameraManager::newId() {
    // The counter only meets live ids again after it wraps; skip them then.
    do {
        ++m_lastId;
    } while (m_lastId == 0 || idInUse(m_lastId));
    return m_lastId;
}

std::list<camVector>* CameraManager::listFor(CameraPointType::Type type) {
    switch (type) {
    case CameraPointType::POSITION: return &positions;
    case CameraPointType::TARGET: return &targets;
    case CameraPointType::UP: return &ups;
    }
    // Reached only for a value outside the three point types.
    return nullptr;
}

// ----- registration -----

unsigned int CameraManager::registerCamPoint(PointPtr point) {
    // A null or already registered point gets 0, and its id is left untouched.
    if (!point || std::find(points.begin(), points.end(), point) != points.end()) return 0;
    std::list<camVector>* list = listFor(point->type);
    if (list == nullptr) {
        point->id = 0;
        return 0;
    }
    // The entry keeps pointers to the point's own vector and camera, so later changes to the point
    // are read live when the lists are blended.
    const unsigned int id = addVector(&point->vector, &point->camera, *list);
    if (id != 0) points.push_back(point);
    point->id = id;
    return id;
}

unsigned int CameraManager::addVector(const basic_uVector<int>* vector, const CameraType::Camera* camera,
                                      std::list<camVector>& list) {
    for (std::list<camVector>* searched : {&positions, &targets, &ups}) {
        for (const camVector& entry : *searched) {
            // A vector pointer lives in at most one list. Found in the requested list, it keeps
            // its old id; found in another list, it is refused with 0.
            if (entry.vector == vector) return searched == &list ? entry.id : 0;
        }
    }
    const uint32_t id = newId();
    // New entries start at full weight, but update zeroes every weight before points and
    // transitions run.
    list.push_back(camVector{vector, camera, X<int, 12u>::fromRaw(kOne), false, id});
    return id;
}

void CameraManager::registerCamTransition(TransitionPtr transition) {
    if (!transition || std::find(transitions.begin(), transitions.end(), transition) != transitions.end()) return;
    if (transitions.capacity() < kReservedTransitions) transitions.reserve(kReservedTransitions);
    transition->id = newId();
    transitions.push_back(transition);
    transition->hasPercent = false;
    // The transitions are ranked again on the next update.
    transitionGraphDirty = true;
}

void CameraManager::registerCamFilter(FilterPtr filter) {
    if (!filter || std::find(filters.begin(), filters.end(), filter) != filters.end()) return;
    filters.push_back(filter);
}

// ----- lookup -----

boost::weak_ptr<BaseCameraPoint> CameraManager::getPoint(unsigned int id) const {
    for (const PointPtr& point : points) {
        if (point->id == id) return point;
    }
    return boost::weak_ptr<BaseCameraPoint>();
}

boost::weak_ptr<BaseCameraTransition> CameraManager::getTransition(unsigned int id) const {
    for (const TransitionPtr& transition : transitions) {
        if (transition->id == id) return transition;
    }
    return boost::weak_ptr<BaseCameraTransition>();
}

camVector* CameraManager::findVector(unsigned int id) {
    for (std::list<camVector>* list : {&positions, &targets, &ups}) {
        for (camVector& entry : *list) {
            if (entry.id == id) return &entry;
        }
    }
    return nullptr;
}

// ----- removal -----

void CameraManager::removePoint(PointPtr point) {
    // Ignored while points update, so the walk in update keeps valid iterators.
    if (updatingPoints || !point) return;
    const auto it = std::find(points.begin(), points.end(), point);
    if (it != points.end()) points.erase(it);
    remove(point->id);
}

bool CameraManager::removePoint(unsigned int id) {
    const PointPtr point = getPoint(id).lock();
    if (!point) return false;
    removePoint(point);
    return true;
}

void CameraManager::removePointsOfType(CameraPointType::Type type) {
    // Without this guard the loop below would never end, since removePoint would erase nothing.
    if (updatingPoints) return;
    for (;;) {
        const auto it = std::find_if(points.begin(), points.end(), [type](const PointPtr& p) { return p->type == type; });
        if (it == points.end()) return;
        removePoint(*it);
    }
}

bool CameraManager::remove(unsigned int id) {
    // The first list holding the id ends the search; newId keeps ids distinct across lists.
    return removeVector(id, positions, false) || removeVector(id, targets, false) || removeVector(id, ups, false);
}

bool CameraManager::removeVector(unsigned int id, std::list<camVector>& list, bool) {
    const auto it = std::find_if(list.begin(), list.end(), [id](const camVector& e) { return e.id == id; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void CameraManager::removeTransition(TransitionPtr transition) { removeTransition(transition.get()); }

void CameraManager::removeTransition(BaseCameraTransition* transition) {
    // Ignored while transitions update, so the index walk in update stays in step.
    if (updatingTransitions || transition == nullptr) return;
    const auto it = std::find_if(transitions.begin(), transitions.end(),
                                 [transition](const TransitionPtr& t) { return t.get() == transition; });
    if (it != transitions.end()) transitions.erase(it);
}

bool CameraManager::removeTransition(unsigned int id) {
    const TransitionPtr transition = getTransition(id).lock();
    if (!transition) return false;
    removeTransition(transition);
    return true;
}

void CameraManager::removeFilter(FilterPtr filter) { removeFilter(filter.get()); }

void CameraManager::removeFilter(BaseCameraFilter* filter) {
    // Ignored while filters run; update drops filters itself by their return value.
    if (applyingFilters || filter == nullptr) return;
    const auto it = std::find_if(filters.begin(), filters.end(), [filter](const FilterPtr& f) { return f.get() == filter; });
    if (it != filters.end()) filters.erase(it);
}

void CameraManager::reset() {
    // Bumping the count makes an update in progress stop walking its lists.
    ++m_clearCount;
    // Only vectors owned by points are dropped here. clearAll instead empties all three lists but
    // leaves points, transitions and filters registered.
    for (const PointPtr& point : points) remove(point->id);
    points.clear();
    std::vector<TransitionPtr>().swap(transitions);
    filters.clear();
}

void CameraManager::clearAll() {
    ++m_clearCount;
    positions.clear();
    targets.clear();
    ups.clear();
}

// ----- weights -----

void CameraManager::setPercent(unsigned int id, X<int, 12u> percent, unsigned int transitionId) {
    const auto setter = std::find_if(transitions.begin(), transitions.end(),
                                     [transitionId](const TransitionPtr& t) { return t->id == transitionId; });
    // An unknown setter changes nothing.
    if (setter == transitions.end()) return;
    // The setter's weight times percent: a transition at weight 0.5 giving 1.0 adds 0.5, and
    // contributions from several setters add up.
    const X<int, 12u> contribution = mulFloor(weightOf((*setter)->percent, (*setter)->hasPercent), percent);
    if (camVector* entry = findVector(id)) {
        entry->percent += contribution;
        entry->hasPercent = true;
        return;
    }
    // When the id is not a vector, it may be another transition, whose gathered weight then scales
    // whatever it sets later in the frame.
    for (const TransitionPtr& transition : transitions) {
        if (transition->id == id) {
            transition->percent += contribution;
            transition->hasPercent = true;
            return;
        }
    }
}

void CameraManager::clearPercents() {
    for (std::list<camVector>* list : {&positions, &targets, &ups}) {
        for (camVector& entry : *list) {
            entry.percent = X<int, 12u>();
            entry.hasPercent = false;
        }
    }
    for (const TransitionPtr& transition : transitions) {
        transition->percent = X<int, 12u>();
        transition->hasPercent = false;
    }
}

// ----- the transition graph -----

void CameraManager::cleanupTransitionGraph() {
    // Example: A targets B and B targets C. Walking A raises A, B and C to 1, walking B raises B
    // and C to 2, and walking C raises C to 3, so the sort gives C, B, A.
    transitionGraphDirty = false;
    for (const TransitionPtr& transition : transitions) transition->priority = 0;
    for (auto it = transitions.begin(); it != transitions.end(); ++it) propogateTransitionPriority(it);
    std::sort(transitions.begin(), transitions.end(), TransComparitor());
}

// A transition ranks above every transition that targets it. The cap ends the walk in a cycle and
// bounds the work: a transition is walked on at most 20 times.
void CameraManager::propogateTransitionPriority(std::vector<TransitionPtr>::iterator transition) {
    // The count is raised before the cap test, so a walk stops at a transition once its count
    // passes 20.
    if (++(*transition)->priority > kMaxPriority) return;
    for (unsigned int target : (*transition)->getTargets()) {
        const auto it = std::find_if(transitions.begin(), transitions.end(),
                                     [target](const TransitionPtr& t) { return t->id == target; });
        if (it != transitions.end()) propogateTransitionPriority(it);
    }
}

// ----- blending -----

basic_uVector<int> CameraManager::accumulateFromList(const std::list<camVector>& list, CameraType::Camera camera,
                                                     bool& empty, bool) {
    basic_uVector<int> result;
    // Kept in 64 bits: many heavy weights cannot wrap the sum.
    int64_t sum = 0;
    for (const camVector& entry : list) {
        const CameraType::Camera entryCamera = *entry.camera;
        // Entries for the other camera are skipped; BOTH entries count for either camera.
        if (entryCamera != CameraType::BOTH && entryCamera != camera) continue;
        const X<int, 12u> w = weightOf(entry.percent, entry.hasPercent);
        result += *entry.vector * w;
        // Weights count by size, so a negative weight still adds to the divisor.
        sum += w.raw < 0 ? -int64_t(w.raw) : int64_t(w.raw);
    }
    if (sum == 0) {
        // There was no matching entry, or every weight was zero, so the caller substitutes a
        // default.
        empty = true;
        return result;
    }
    // 2^24 over the sum is one over the summed weight in 20.12. Two entries at 0.5 sum to 4096 and
    // give 1.0; a lone entry at 0.25 gives 4.0, which restores the full vector.
    const int64_t inverse = ((int64_t(1) << 44) / sum) >> 20;
    empty = false;
    return result * X<int, 12u>::fromRaw(static_cast<int>(inverse));
}

void CameraManager::accumulateBothFromList(const std::list<camVector>& list, basic_uVector<int>& first,
                                           basic_uVector<int>& second, bool& firstEmpty, bool& secondEmpty, bool) {
    first = accumulateFromList(list, CameraType::TOP, firstEmpty, false);
    if (firstEmpty) first = VECTOR_ZERO;
    second = accumulateFromList(list, CameraType::BOTTOM, secondEmpty, false);
    if (secondEmpty) second = VECTOR_ZERO;
}

void CameraManager::vectorNormalizeSafety(basic_uVector<int>& v) {
    const auto square = [](int c) { return static_cast<uint64_t>(int64_t(c) * c); };
    // Summed unsigned: three squares of 32-bit values can pass the signed range, which would hide
    // the largest vectors from the guard.
    while (square(v.x) + square(v.y) + square(v.z) >= (uint64_t(1) << 56)) {
        // Halves until the squared length is below 2^56, that is, until the length is below 2^28
        // raw, or 65536.0.
        v *= X<int, 12u>::fromRaw(2048);
    }
}

void CameraManager::vectorSafety(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up) {
    vectorNormalizeSafety(position);
    vectorNormalizeSafety(target);
    vectorNormalizeSafety(up);
    // A target sitting on the position is moved 1.0 along x, so the view direction is never zero.
    if (target == position) target.x += kOne;
    if (up == VECTOR_ZERO) up = VECTOR_UNIT_Y;
    up.normalize();
}

// ----- the frame -----

void CameraManager::update() {
    if (transitionGraphDirty) cleanupTransitionGraph();
    clearPercents();
    // reset or clearAll called from inside any update below bumps m_clearCount, and each walk then
    // stops, since its list was emptied.
    const uint32_t clearCount = m_clearCount;

    updatingPoints = true;
    for (auto it = points.begin(); it != points.end();) {
        const PointPtr point = *it;
        // A point that returns anything but 1 loses both its vector entry and its registration.
        const int keep = point->update();
        if (m_clearCount != clearCount) break;
        if (keep != 1) {
            remove(point->id);
            it = points.erase(it);
        } else {
            ++it;
        }
    }
    updatingPoints = false;

    // By index, last to first: a transition registered meanwhile is appended behind the walk and
    // moves nothing the walk has still to reach.
    updatingTransitions = true;
    // The list is sorted most-targeted first, so this walk runs the least targeted first. Each
    // transition sets weights on its targets before they run and scale their own contributions by
    // those weights.
    for (size_t i = transitions.size(); i-- > 0 && m_clearCount == clearCount;) {
        const TransitionPtr transition = transitions[i];
        const int keep = transition->update();
        if (m_clearCount != clearCount) break;
        if (keep != 1) transitions.erase(transitions.begin() + static_cast<std::ptrdiff_t>(i));
    }
    updatingTransitions = false;

    // Index 0 is the top camera and 1 the bottom.
    basic_uVector<int> p[2], t[2], u[2];
    bool empty[2];
    accumulateBothFromList(positions, p[0], p[1], empty[0], empty[1], false);
    // empty is reused, and only the flags for targets and ups are checked. An empty position list
    // has already come back as the zero vector.
    accumulateBothFromList(targets, t[0], t[1], empty[0], empty[1], false);
    for (int c = 0; c < 2; ++c) {
        if (empty[c]) t[c] = VECTOR_ONES;
    }
    accumulateBothFromList(ups, u[0], u[1], empty[0], empty[1], false);
    for (int c = 0; c < 2; ++c) {
        if (empty[c]) u[c] = VECTOR_UNIT_Y;
        // Safety before the filters gives them a nonzero, normalized up and a target apart from
        // the position.
        vectorSafety(p[c], t[c], u[c]);
    }

    applyingFilters = true;
    for (auto it = filters.begin(); it != filters.end();) {
        const FilterPtr filter = *it;
        const CameraType::Camera camera = filter->camera;
        bool keep = false;
        // A BOTH filter runs on each camera and stays if either call returns 1.
        if (camera == CameraType::TOP || camera == CameraType::BOTH) keep |= filter->applyFilter(p[0], t[0], u[0]) == 1;
        if (m_clearCount == clearCount && (camera == CameraType::BOTTOM || camera == CameraType::BOTH)) {
            keep |= filter->applyFilter(p[1], t[1], u[1]) == 1;
        }
        if (m_clearCount != clearCount) break;
        it = keep ? std::next(it) : filters.erase(it);
    }
    applyingFilters = false;

    // Runs again after the filters, which may leave up zero or put the target on the position.
    for (int c = 0; c < 2; ++c) vectorSafety(p[c], t[c], u[c]);

    Screens* screens = theDSLib.m_pScreens;
    // Without screens the blend is computed and the filters run, but no camera is positioned.
    if (screens == nullptr) return;
    const bool position[2] = {positionFirstCamera, positionSecondCamera};
    for (unsigned c = 0; c < 2; ++c) {
        // Screen camera 1 takes the top blend and camera 2 the bottom, each only when its flag is
        // set.
        Camera3D* camera = position[c] ? screens->getCamera(c + 1) : nullptr;
        if (camera != nullptr) camera->positionCamera(p[c], t[c], u[c]);
    }
}

// ----- builders -----

void CameraManager::addUnchanging(const basic_Vector<int>& value, CameraPointType::Type type,
                                  CameraType::Camera camera, std::list<unsigned int>& ids) {
    // An expired result adds no id.
    const boost::shared_ptr<UnchangingCameraPoint> point = createPoint<UnchangingCameraPoint>(value, type, camera).lock();
    if (point) ids.push_back(point->id);
}

unsigned int CameraManager::makeCollection(const std::list<unsigned int>& ids) {
    const boost::shared_ptr<CollectionTransition> collection = createTransition<CollectionTransition>(ids).lock();
    // Returns 0 when the collection could not be made.
    return collection ? collection->id : 0;
}

unsigned int CameraManager::makeCameraCollection(const Model3D* model, int pos1, int tgt1, int up1, int pos0,
                                                 int tgt0, int up0) {
    const int bottom[3] = {pos1, tgt1, up1};
    const int top[3] = {pos0, tgt0, up0};
    const auto valid = [model](int bone) {
        return bone >= 0 && model != nullptr && model->isBoneDataValid(static_cast<unsigned>(bone));
    };
    std::list<unsigned int> ids;
    bool topCovered[3] = {false, false, false};
    // k follows the argument order position, target, up and is cast straight to the point type. A
    // negative or invalid bone is skipped.
    for (int k = 0; k < 3; ++k) {
        if (!valid(bottom[k])) continue;
        // When the top camera uses the same bone, one BOTH point serves both cameras: pos1 = pos0
        // = 3 yields a single position point.
        topCovered[k] = bottom[k] == top[k];
        addUnchanging(model->getBoneLocation(static_cast<unsigned>(bottom[k])), CameraPointType::Type(k),
                      topCovered[k] ? CameraType::BOTH : CameraType::BOTTOM, ids);
    }
    for (int k = 0; k < 3; ++k) {
        // Top bones already covered by a BOTH point are not added twice.
        if (topCovered[k] || !valid(top[k])) continue;
        addUnchanging(model->getBoneLocation(static_cast<unsigned>(top[k])), CameraPointType::Type(k), CameraType::TOP,
                      ids);
    }
    return makeCollection(ids);
}

unsigned int CameraManager::makeCameraCollection(const Model3D* model, int a, int b, int c, int d) {
    // Positions and targets only: bottom takes a and b, top takes c and d, and neither gets an up
    // bone.
    return makeCameraCollection(model, a, b, -1, c, d, -1);
}

unsigned int CameraManager::makeCameraCollection(const Model3D* model, int pos, int tgt, int up,
                                                 CameraType::Camera cam) {
    switch (cam) {
    // -1 marks no bone for the other camera.
    case CameraType::TOP: return makeCameraCollection(model, -1, -1, -1, pos, tgt, up);
    case CameraType::BOTTOM: return makeCameraCollection(model, pos, tgt, up, -1, -1, -1);
    // The same bones for both cameras, which the builder merges into BOTH points.
    case CameraType::BOTH: return makeCameraCollection(model, pos, tgt, up, pos, tgt, up);
    }
    return 0;
}

unsigned int CameraManager::makeCameraCollection(const Model3D* model, int pos, int tgt, CameraType::Camera cam) {
    return makeCameraCollection(model, pos, tgt, -1, cam);
}

unsigned int CameraManager::makeCameraCollection(basic_sVector<int> bottomPosition, basic_sVector<int> bottomTarget,
                                                 basic_sVector<int> topPosition, basic_sVector<int> topTarget) {
    std::list<unsigned int> ids;
    addUnchanging(bottomPosition, CameraPointType::POSITION, CameraType::BOTTOM, ids);
    addUnchanging(bottomTarget, CameraPointType::TARGET, CameraType::BOTTOM, ids);
    addUnchanging(topPosition, CameraPointType::POSITION, CameraType::TOP, ids);
    addUnchanging(topTarget, CameraPointType::TARGET, CameraType::TOP, ids);
    return makeCollection(ids);
}

unsigned int CameraManager::makeCameraCollection(basic_sVector<int> bottomPosition, basic_sVector<int> bottomTarget,
                                                 basic_sVector<int> bottomUp, basic_sVector<int> topPosition,
                                                 basic_sVector<int> topTarget, basic_sVector<int> topUp) {
    std::list<unsigned int> ids;
    addUnchanging(bottomPosition, CameraPointType::POSITION, CameraType::BOTTOM, ids);
    addUnchanging(bottomTarget, CameraPointType::TARGET, CameraType::BOTTOM, ids);
    addUnchanging(bottomUp, CameraPointType::UP, CameraType::BOTTOM, ids);
    addUnchanging(topPosition, CameraPointType::POSITION, CameraType::TOP, ids);
    addUnchanging(topTarget, CameraPointType::TARGET, CameraType::TOP, ids);
    addUnchanging(topUp, CameraPointType::UP, CameraType::TOP, ids);
    return makeCollection(ids);
}

unsigned int CameraManager::makeCameraCollection(basic_sVector<int> pos, basic_sVector<int> tgt, basic_sVector<int> up,
                                                 CameraType::Camera cam) {
    std::list<unsigned int> ids;
    addUnchanging(pos, CameraPointType::POSITION, cam, ids);
    addUnchanging(tgt, CameraPointType::TARGET, cam, ids);
    addUnchanging(up, CameraPointType::UP, cam, ids);
    return makeCollection(ids);
}

unsigned int CameraManager::makeCameraCollection(basic_sVector<int> pos, basic_sVector<int> tgt,
                                                 CameraType::Camera cam) {
    std::list<unsigned int> ids;
    addUnchanging(pos, CameraPointType::POSITION, cam, ids);
    addUnchanging(tgt, CameraPointType::TARGET, cam, ids);
    return makeCollection(ids);
}

void CameraManager::setCameraUnchanging(basic_sVector<int> position, basic_sVector<int> target, basic_sVector<int> up,
                                        CameraType::Camera camera) {
    // These points join no collection, so no transition weights them and they count at full weight
    // every frame.
    createPoint<UnchangingCameraPoint>(position, CameraPointType::POSITION, camera);
    createPoint<UnchangingCameraPoint>(target, CameraPointType::TARGET, camera);
    createPoint<UnchangingCameraPoint>(up, CameraPointType::UP, camera);
}

}  // namespace dslib
