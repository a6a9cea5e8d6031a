// The field order of the records in map files, shared by the reader and the writer.
#pragma once

#include "engine/build.h"

namespace engine {

// Passes the members of a record to io.field in file order, one function for each of three record
// kinds. Whatever is given as R decides whether a field is read or written, so both directions
// share one order. Moving, adding or removing a call changes the file format for both.
template <class R, class S> void visit_fields(R& io, S& s) {
    io.field(s.wallptr), io.field(s.wallnum), io.field(s.ceilingz), io.field(s.floorz);
    io.field(s.ceilingstat), io.field(s.floorstat), io.field(s.ceilingpicnum), io.field(s.ceilingheinum);
    io.field(s.ceilingshade), io.field(s.ceilingpal), io.field(s.ceilingxpanning),
        io.field(s.ceilingypanning);
    io.field(s.floorpicnum), io.field(s.floorheinum), io.field(s.floorshade), io.field(s.floorpal);
    io.field(s.floorxpanning), io.field(s.floorypanning), io.field(s.visibility), io.field(s.filler);
    io.field(s.lotag), io.field(s.hitag), io.field(s.extra);
}

// The order of calls is what counts here, not the order in which the record declares its members.
template <class R, class W> void visit_wall_fields(R& io, W& w) {
    io.field(w.x), io.field(w.y), io.field(w.point2), io.field(w.nextwall), io.field(w.nextsector);
    io.field(w.cstat), io.field(w.picnum), io.field(w.overpicnum), io.field(w.shade), io.field(w.pal);
    io.field(w.xrepeat), io.field(w.yrepeat), io.field(w.xpanning), io.field(w.ypanning);
    io.field(w.lotag), io.field(w.hitag), io.field(w.extra);
}

// filler is visited like the rest; skipping it would shift xrepeat and everything after it in the
// file.
template <class R, class S> void visit_sprite_fields(R& io, S& s) {
    io.field(s.x), io.field(s.y), io.field(s.z), io.field(s.cstat), io.field(s.picnum), io.field(s.shade);
    io.field(s.pal), io.field(s.clipdist), io.field(s.filler), io.field(s.xrepeat), io.field(s.yrepeat);
    io.field(s.xoffset), io.field(s.yoffset), io.field(s.sectnum), io.field(s.statnum), io.field(s.ang);
    io.field(s.owner), io.field(s.xvel), io.field(s.yvel), io.field(s.zvel), io.field(s.lotag),
        io.field(s.hitag);
    io.field(s.extra);
}

} // namespace engine
