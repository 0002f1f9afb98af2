/*
 * Ties each direction bitmap's id to the face it is drawn on and a step across and down. The step
 * counts right and down as positive, so north-east is 1, -1, and a face without a direction has 0,
 * 0. A diagonal's step is longer than a straight one, about 1.41 against 1.
 */
#include "resources/picture_drawings.h"

#include "resources/resource_ids.h"

namespace {

// North is up: on the compass the direction of travel, on the radar straight ahead.
const PictureDrawing kPictureDrawings[] = {
    {IDB_COMPASS_NONE, PictureFace::Compass, 0, 0},
    {IDB_COMPASS_EAST, PictureFace::Compass, 1, 0},
    {IDB_COMPASS_NORTH, PictureFace::Compass, 0, -1},
    {IDB_COMPASS_NORTH_EAST, PictureFace::Compass, 1, -1},
    {IDB_COMPASS_NORTH_WEST, PictureFace::Compass, -1, -1},
    {IDB_COMPASS_WEST, PictureFace::Compass, -1, 0},
    {IDB_COMPASS_SOUTH, PictureFace::Compass, 0, 1},
    {IDB_COMPASS_SOUTH_EAST, PictureFace::Compass, 1, 1},
    {IDB_COMPASS_SOUTH_WEST, PictureFace::Compass, -1, 1},
    {IDB_RADAR_NONE, PictureFace::Radar, 0, 0},
    {IDB_RADAR_EAST, PictureFace::Radar, 1, 0},
    {IDB_RADAR_NORTH, PictureFace::Radar, 0, -1},
    {IDB_RADAR_NORTH_EAST, PictureFace::Radar, 1, -1},
    {IDB_RADAR_NORTH_WEST, PictureFace::Radar, -1, -1},
    {IDB_RADAR_WEST, PictureFace::Radar, -1, 0},
    {IDB_RADAR_SOUTH, PictureFace::Radar, 0, 1},
    {IDB_RADAR_SOUTH_EAST, PictureFace::Radar, 1, 1},
    {IDB_RADAR_SOUTH_WEST, PictureFace::Radar, -1, 1},
};

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const PictureDrawing> PictureDrawings() { return kPictureDrawings; }
