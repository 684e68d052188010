// The hub of the 3D camera rig. Whoever drives a rig calls update once per frame: the points and
// transitions run, the position, target and up vectors are blended per camera by weighted average,
// made safe, filtered, and handed to the top and bottom screens' 3D cameras (screen cameras 1 and 2).
// One manager lives in the global table; transitions and the creation templates reach it there.
#pragma once

#include "dslib/camera/CameraBase.h"
#include "dslib/core/GlobalTable.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace dslib {

class Model3D;

class CameraManager {
public:
    typedef boost::shared_ptr<BaseCameraPoint> PointPtr;
    typedef boost::shared_ptr<BaseCameraTransition> TransitionPtr;
    typedef boost::shared_ptr<BaseCameraFilter> FilterPtr;

    CameraManager();
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // Construct, register with the global manager, and hand out only a weak pointer: the object
    // lives as long as the manager keeps it (a point whose registration fails is gone at once).
    template <class T, class... Args>
    static boost::weak_ptr<T> createPoint(Args&&... args) {
        boost::shared_ptr<T> point(new T(std::forward<Args>(args)...));
        if (theDSLib.m_pCameraManager != nullptr) theDSLib.m_pCameraManager->registerCamPoint(point);
        return point;
    }
    template <class T, class... Args>
    static boost::weak_ptr<T> createTransition(Args&&... args) {
        boost::shared_ptr<T> transition(new T(std::forward<Args>(args)...));
        if (theDSLib.m_pCameraManager != nullptr) theDSLib.m_pCameraManager->registerCamTransition(transition);
        return transition;
    }

    // Registration. A point's id, or 0 when it is registered already, has no valid type or its
    // vector is registered under another type.
    unsigned int registerCamPoint(PointPtr point);
    void registerCamTransition(TransitionPtr transition);
    void registerCamFilter(FilterPtr filter);
    unsigned int addVector(const basic_uVector<int>* vector, const CameraType::Camera* camera,
                           std::list<camVector>& list);

    // Lookup.
    boost::weak_ptr<BaseCameraPoint> getPoint(unsigned int id) const;
    boost::weak_ptr<BaseCameraTransition> getTransition(unsigned int id) const;
    // Null when no entry has the id.
    camVector* findVector(unsigned int id);
    bool hasPoint() const { return !points.empty(); }
    bool hasTransition() const { return !transitions.empty(); }
    bool hasFilter() const { return !filters.empty(); }

    // Removal. Requests for the collection that update is walking are ignored.
    void removePoint(PointPtr point);
    bool removePoint(unsigned int id);
    void removePointsOfType(CameraPointType::Type type);
    // Removes a vector entry only; its point stays registered.
    bool remove(unsigned int id);
    bool removeVector(unsigned int id, std::list<camVector>& list, bool);
    void removeTransition(TransitionPtr transition);
    void removeTransition(BaseCameraTransition* transition);
    bool removeTransition(unsigned int id);
    void removeFilter(FilterPtr filter);
    void removeFilter(BaseCameraFilter* filter);
    void reset();
    void clearAll();

    // Weights: adds percent, scaled by the transition's own weight, to the vector or transition id.
    void setPercent(unsigned int id, X<int, 12u> percent, unsigned int transitionId);
    void clearPercents();

    // The frame and its steps.
    void update();
    void cleanupTransitionGraph();
    void propogateTransitionPriority(std::vector<TransitionPtr>::iterator transition);
    basic_uVector<int> accumulateFromList(const std::list<camVector>& list, CameraType::Camera camera, bool& empty,
                                          bool);
    void accumulateBothFromList(const std::list<camVector>& list, basic_uVector<int>& first,
                                basic_uVector<int>& second, bool& firstEmpty, bool& secondEmpty, bool);
    void vectorNormalizeSafety(basic_uVector<int>& v);
    void vectorSafety(basic_uVector<int>& position, basic_uVector<int>& target, basic_uVector<int>& up);

    // Builders: each makes fixed points and returns the id of a new collection of them. Bone
    // indices: the first three for the bottom camera, the last three for the top one; negative: none.
    unsigned int makeCameraCollection(const Model3D* model, int pos1, int tgt1, int up1, int pos0, int tgt0, int up0);
    unsigned int makeCameraCollection(const Model3D* model, int a, int b, int c, int d);
    unsigned int makeCameraCollection(const Model3D* model, int pos, int tgt, int up, CameraType::Camera cam);
    unsigned int makeCameraCollection(const Model3D* model, int pos, int tgt, CameraType::Camera cam);
    unsigned int makeCameraCollection(basic_sVector<int> bottomPosition, basic_sVector<int> bottomTarget,
                                      basic_sVector<int> topPosition, basic_sVector<int> topTarget);
    unsigned int makeCameraCollection(basic_sVector<int> bottomPosition, basic_sVector<int> bottomTarget,
                                      basic_sVector<int> bottomUp, basic_sVector<int> topPosition,
                                      basic_sVector<int> topTarget, basic_sVector<int> topUp);
    unsigned int makeCameraCollection(basic_sVector<int> pos, basic_sVector<int> tgt, basic_sVector<int> up,
                                      CameraType::Camera cam);
    unsigned int makeCameraCollection(basic_sVector<int> pos, basic_sVector<int> tgt, CameraType::Camera cam);
    void setCameraUnchanging(basic_sVector<int> position, basic_sVector<int> target, basic_sVector<int> up,
                             CameraType::Camera camera);

    std::list<camVector> positions;
    std::list<camVector> targets;
    std::list<camVector> ups;
    std::list<PointPtr> points;
    // Sorted by priority, highest first, after each graph clean-up; update runs it back to front.
    std::vector<TransitionPtr> transitions;
    std::list<FilterPtr> filters;
    // Re-entrancy guards of update's walks, not locks.
    bool updatingPoints = false;
    bool updatingTransitions = false;
    bool applyingFilters = false;
    bool positionFirstCamera = true;
    bool positionSecondCamera = true;
    bool transitionGraphDirty = false;

private:
    // A fresh id, never 0 and not held by a live vector or transition.
    uint32_t newId();
    bool idInUse(uint32_t id) const;
    std::list<camVector>* listFor(CameraPointType::Type type);
    // Fixed points of one kind per camera, ids appended to `ids`.
    void addUnchanging(const basic_Vector<int>& value, CameraPointType::Type type, CameraType::Camera camera,
                       std::list<unsigned int>& ids);
    unsigned int makeCollection(const std::list<unsigned int>& ids);

    uint32_t m_lastId = 0;
    // Raised by reset and clearAll: a walk that sees it change stops, since its collection may be gone.
    uint32_t m_clearCount = 0;
};

}  // namespace dslib
