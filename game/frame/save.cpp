// Saved games: "%dgame%d.sav" written block by block with dfwrite and read back with dfread.
// Records are written field by field in their order, little-endian, each pointer a 4-byte slot: 1
// when it was set, 0 when null, and for a panel-sprite reference the sprite's list position. The
// pointers themselves follow as symbol references (symutil.h) or are rebuilt from numbers. A load
// reads the whole file into memory and checks it in a first pass that changes nothing; only a file
// that passes is read again into the game. A save goes to a temporary file renamed over the slot.
#include "game/frame/save.h"

#include "engine/build.h"
#include "game/actors/actor.h"
#include "game/actors/ai.h"
#include "game/actors/bunny.h"
#include "game/actors/miscactr.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/sumo.h"
#include "game/actors/user.h"
#include "game/frame/cache.h"
#include "game/frame/cheats.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/frame/symutil.h"
#include "game/front/border.h"
#include "game/front/cd.h"
#include "game/front/colormap.h"
#include "game/front/draw.h"
#include "game/front/menus.h"
#include "game/front/midi.h"
#include "game/front/sounds.h"
#include "game/front/vis.h"
#include "game/player/inv.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"
#include "game/world/interp.h"
#include "game/world/interpsh.h"
#include "game/world/jsector.h"
#include "game/world/rotator.h"
#include "game/world/sector.h"
#include "game/world/track.h"
#include "audio/fx_man.h"
#include "audio/music.h"
#include "platform/dos/files.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <type_traits>
#include <vector>

// Sectors, walls and other plain blocks are written as they lie in memory, while Writer puts out
// the lowest byte first. The two agree only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "records without pointers are their own layout");

namespace {

// ---- Field-by-field layouts
template <class V, class T> constexpr void Visit(V& v, T& x);
// Goes through panel instead of pointer, so that each entry stores a list position. Visit on the
// same array would take the pointer branch and store just 1 or 0.
template <class V, std::size_t N> constexpr void Panels(V& v, PANEL_SPRITE* (&list)[N]) {
    for (PANEL_SPRITE*& p : list)
        v.panel(p);
}

// The order of these calls is the order of the bytes in the file, for writing and reading alike.
// The size checks further down compare totals only, so swapping two fields of equal size still
// compiles but makes existing saves load wrongly.
template <class V> constexpr void Fields(V& v, PLAYER& r) {
    Visit(v, r.posx);
    Visit(v, r.posy);
    Visit(v, r.posz);
    Visit(v, r.oposx);
    Visit(v, r.oposy);
    Visit(v, r.oposz);
    Visit(v, r.oang);
    Visit(v, r.ohoriz);
    Visit(v, r.last_head_sect);
    Visit(v, r.last_head_x);
    Visit(v, r.last_head_y);
    Visit(v, r.remote_sprite);
    Visit(v, r.remote);
    Visit(v, r.sop_remote);
    Visit(v, r.sop);
    Visit(v, r.jump_speed);
    Visit(v, r.z_speed);
    Visit(v, r.hiz);
    Visit(v, r.loz);
    Visit(v, r.ceiling_dist);
    Visit(v, r.floor_dist);
    Visit(v, r.hi_sectp);
    Visit(v, r.lo_sectp);
    Visit(v, r.hi_sp);
    Visit(v, r.lo_sp);
    Visit(v, r.last_camera);
    Visit(v, r.chase_frac);
    Visit(v, r.orbit_frac);
    Visit(v, r.eye_x);
    Visit(v, r.eye_y);
    Visit(v, r.eye_z);
    Visit(v, r.eye_ang);
    Visit(v, r.xvect);
    Visit(v, r.yvect);
    Visit(v, r.oxvect);
    Visit(v, r.oyvect);
    Visit(v, r.friction);
    Visit(v, r.slide_xvect);
    Visit(v, r.slide_yvect);
    Visit(v, r.drive_angvel);
    Visit(v, r.drive_oangvel);
    Visit(v, r.chase_ang);
    Visit(v, r.orbit_ang);
    Visit(v, r.camera_hold);
    Visit(v, r.pang);
    Visit(v, r.cursectnum);
    Visit(v, r.lastcursectnum);
    Visit(v, r.turn_target);
    Visit(v, r.horizbase);
    Visit(v, r.horiz);
    Visit(v, r.horizoff);
    Visit(v, r.recoil_amt);
    Visit(v, r.recoil_speed);
    Visit(v, r.recoil_ndx);
    Visit(v, r.recoil_pitch);
    Visit(v, r.premove_x);
    Visit(v, r.premove_y);
    Visit(v, r.premove_z);
    Visit(v, r.RevolveX);
    Visit(v, r.RevolveY);
    Visit(v, r.RevolveDeltaAng);
    Visit(v, r.RevolveAng);
    Visit(v, r.PlayerSprite);
    Visit(v, r.PlayerUnderSprite);
    Visit(v, r.SpriteP);
    Visit(v, r.UnderSpriteP);
    Visit(v, r.pnum);
    Visit(v, r.ladder_sect);
    Visit(v, r.ladder_ang);
    Visit(v, r.ladder_x);
    Visit(v, r.ladder_y);
    Visit(v, r.jump_count);
    Visit(v, r.WadeDepth);
    Visit(v, r.bob_height);
    Visit(v, r.bob_height_ndx);
    Visit(v, r.bob_ndx);
    Visit(v, r.bob_offset);
    Visit(v, r.input);
    Visit(v, r.InputRing);
    Visit(v, r.InputCount);
    Visit(v, r.MinLag);
    Visit(v, r.SyncCount);
    Visit(v, r.ReadyCount);
    Visit(v, r.DoPlayerAction);
    Visit(v, r.Flags);
    Visit(v, r.Flags2);
    Visit(v, r.KeyPressFlags);
    Visit(v, r.sop_control);
    Visit(v, r.sop_riding);
    // Two 4-byte slots that say only whether the links were set. LoadPlayers starts a new list
    // with InitPanelSpriteList and appends the sprites that are stored after the player records.
    Visit(v, r.PanelSpriteList);
    Visit(v, r.KeyOwned);
    Visit(v, r.WpnWord);
    Visit(v, r.WpnLong);
    Visit(v, r.WpnFlags);
    Visit(v, r.WpnTaken);
    Visit(v, r.WpnAmmo);
    // The panel fields are collected in the order CurWpn, Wpn, Chops, InvSprite, InvSelectBox.
    // RelinkPanels takes them back by counting, so a change of order here needs the same change
    // there.
    v.panel(r.CurWpn);
    Panels(v, r.Wpn);
    v.panel(r.Chops);
    Visit(v, r.WpnModes);
    Visit(v, r.WpnMelee);
    Visit(v, r.InvCurrent);
    Visit(v, r.InvBarTics);
    Panels(v, r.InvSprite);
    v.panel(r.InvSelectBox);
    Visit(v, r.InvTics);
    Visit(v, r.InvPercent);
    Visit(v, r.InvAmount);
    Visit(v, r.InvActive);
    Visit(v, r.DiveTics);
    Visit(v, r.DiveDamageTics);
    Visit(v, r.DeathType);
    Visit(v, r.Kills);
    Visit(v, r.Killer);
    Visit(v, r.KilledPlayer);
    Visit(v, r.secrets_found);
    Visit(v, r.Armor);
    Visit(v, r.MaxHealth);
    Visit(v, r.PlayerName);
    Visit(v, r.ShellToggle);
    Visit(v, r.ColorNum);
    Visit(v, r.FadeTics);
    Visit(v, r.FadeAmt);
    Visit(v, r.night_vision_on);
    Visit(v, r.FlashColor);
    Visit(v, r.temp_pal);
    Visit(v, r.IsBot);
    Visit(v, r.BotWeaponNum);
    Visit(v, r.FootprintsLeft);
    Visit(v, r.Talking);
    Visit(v, r.TalkSound);
    Visit(v, r.TalkVoice);
    Visit(v, r.WpnState);
    Visit(v, r.BloodyWeapon);
    Visit(v, r.FistMove);
    Visit(v, r.WpnState2Long);
    Visit(v, r.WpnState2Bytes);
    Visit(v, r.WpnState2Word);
    Visit(v, r.WpnState2Byte);
    Visit(v, r.BunnyMode);
    Visit(v, r.HitBy);
    Visit(v, r.ReverbLevel);
    Visit(v, r.NetVersion);
}
template <class V> constexpr void Fields(V& v, REMOTE_CONTROL& r) {
    Visit(v, r.cursectnum);
    Visit(v, r.lastcursectnum);
    Visit(v, r.pang);
    Visit(v, r.xvect);
    Visit(v, r.yvect);
    Visit(v, r.oxvect);
    Visit(v, r.oyvect);
    Visit(v, r.slide_xvect);
    Visit(v, r.slide_yvect);
    Visit(v, r.posx);
    Visit(v, r.posy);
    Visit(v, r.posz);
    Visit(v, r.sop_control);
}
// rotator and wall_shade must stay the first two pointer fields. LoadActors looks at slots 0 and 1
// of the record to learn whether a rotator and wall shades follow it in the file.
template <class V> constexpr void Fields(V& v, USER& r) {
    Visit(v, r.rotator);
    Visit(v, r.wall_shade_size);
    Visit(v, r.wall_shade);
    Visit(v, r.WallP);
    Visit(v, r.State);
    Visit(v, r.Rot);
    Visit(v, r.StateStart);
    Visit(v, r.StateEnd);
    Visit(v, r.fall_group);
    Visit(v, r.ActorActionFunc);
    Visit(v, r.ActorActionSet);
    Visit(v, r.Personality);
    Visit(v, r.Attrib);
    Visit(v, r.so_link);
    Visit(v, r.ox);
    Visit(v, r.oy);
    Visit(v, r.oz);
    Visit(v, r.Flags);
    Visit(v, r.Flags2);
    Visit(v, r.Tics);
    Visit(v, r.RotNum);
    Visit(v, r.ID);
    Visit(v, r.Health);
    Visit(v, r.MaxHealth);
    Visit(v, r.LastDamage);
    Visit(v, r.PainThreshold);
    Visit(v, r.jump_speed);
    Visit(v, r.jump_grav);
    Visit(v, r.ceiling_dist);
    Visit(v, r.floor_dist);
    Visit(v, r.lo_step);
    Visit(v, r.hiz);
    Visit(v, r.loz);
    Visit(v, r.zclip);
    Visit(v, r.hi_sectp);
    Visit(v, r.lo_sectp);
    Visit(v, r.hi_sp);
    Visit(v, r.lo_sp);
    Visit(v, r.active_range);
    Visit(v, r.SpriteNum);
    Visit(v, r.attach);
    Visit(v, r.SpriteP);
    Visit(v, r.PlayerP);
    Visit(v, r.spare_link);
    Visit(v, r.xchange);
    Visit(v, r.ychange);
    Visit(v, r.zchange);
    Visit(v, r.z_tgt);
    Visit(v, r.vel_tgt);
    Visit(v, r.vel_rate);
    Visit(v, r.speed);
    Visit(v, r.Counter);
    Visit(v, r.Counter2);
    Visit(v, r.Counter3);
    Visit(v, r.DamageTics);
    Visit(v, r.BladeTics);
    Visit(v, r.goal);
    Visit(v, r.Radius);
    Visit(v, r.overlap_z);
    Visit(v, r.flame);
    Visit(v, r.tgt_sp);
    Visit(v, r.scale_speed);
    Visit(v, r.scale_value);
    Visit(v, r.scale_tgt);
    Visit(v, r.DistCheck);
    Visit(v, r.TargetDist);
    Visit(v, r.Dist);
    Visit(v, r.WaitTics);
    Visit(v, r.track);
    Visit(v, r.point);
    Visit(v, r.direction);
    Visit(v, r.track_vel);
    Visit(v, r.slide_ang);
    Visit(v, r.slide_vel);
    Visit(v, r.slide_dec);
    Visit(v, r.blur_dist);
    Visit(v, r.blur_num);
    Visit(v, r.wait_active_check);
    Visit(v, r.inactive_time);
    Visit(v, r.sx);
    Visit(v, r.sy);
    Visit(v, r.sz);
    Visit(v, r.sang);
    Visit(v, r.spal);
    Visit(v, r.ret);
    Visit(v, r.grow_tics);
    Visit(v, r.spare_byte);
    Visit(v, r.WeaponNum);
    Visit(v, r.bounce_count);
    Visit(v, r.action_tics);
    Visit(v, r.aux_value);
    Visit(v, r.PauseTics);
    Visit(v, r.DidAlert);
    Visit(v, r.play_pnum);
}
// sibling is the only field here that goes through panel, which is why LoadPlayers can take it as
// panels[0]. next and prev leave mere flags, since the load links the sprites afresh.
template <class V> constexpr void Fields(V& v, PANEL_SPRITE& r) {
    Visit(v, r.next);
    Visit(v, r.prev);
    v.panel(r.sibling);
    Visit(v, r.state);
    Visit(v, r.retract_state);
    Visit(v, r.present_state);
    Visit(v, r.fire_state);
    Visit(v, r.rest_state);
    Visit(v, r.owner);
    Visit(v, r.x);
    Visit(v, r.y);
    Visit(v, r.overlay);
    Visit(v, r.tic_fn);
    Visit(v, r.id);
    Visit(v, r.state_pic);
    Visit(v, r.pic);
    Visit(v, r.clip_x1);
    Visit(v, r.clip_y1);
    Visit(v, r.clip_x2);
    Visit(v, r.clip_y2);
    Visit(v, r.speed);
    Visit(v, r.pages_left);
    Visit(v, r.base_x);
    Visit(v, r.base_y);
    Visit(v, r.flags);
    Visit(v, r.priority);
    Visit(v, r.scale);
    Visit(v, r.jump_speed);
    Visit(v, r.jump_gravity);
    Visit(v, r.x_speed);
    Visit(v, r.tics);
    Visit(v, r.move_ang);
    Visit(v, r.draw_ang);
    Visit(v, r.bob_index);
    Visit(v, r.bob_width);
    Visit(v, r.arc_shift);
    Visit(v, r.bob_height_shift);
    Visit(v, r.shade);
    Visit(v, r.pal);
    Visit(v, r.counter);
    Visit(v, r.weapon);
    Visit(v, r.kill_tics);
}
template <class V> constexpr void Fields(V& v, PANEL_OVERLAY& r) {
    Visit(v, r.state);
    Visit(v, r.flags);
    Visit(v, r.tics);
    Visit(v, r.pic);
    Visit(v, r.xoff);
    Visit(v, r.yoff);
}
// sector_ptrs takes up slots in the file but carries no sector numbers. LoadMechanisms rebuilds
// the pointers from sector_nums, and the hooks, the controller and the centre sprite come from
// symbol references.
template <class V> constexpr void Fields(V& v, SECTOR_OBJECT& r) {
    Visit(v, r.sector_ptrs);
    Visit(v, r.pre_move_hook);
    Visit(v, r.post_move_hook);
    Visit(v, r.tic_hook);
    Visit(v, r.controller);
    Visit(v, r.centre_sprite);
    Visit(v, r.pivot_x);
    Visit(v, r.pivot_y);
    Visit(v, r.pivot_z);
    Visit(v, r.vel);
    Visit(v, r.vel_tgt);
    Visit(v, r.unused_a);
    Visit(v, r.unused_b);
    Visit(v, r.floor_orig_z);
    Visit(v, r.ceiling_orig_z);
    Visit(v, r.track_z_offset);
    Visit(v, r.z_target);
    Visit(v, r.z_speed);
    Visit(v, r.unused_c);
    Visit(v, r.bob_diff);
    Visit(v, r.target_dist);
    Visit(v, r.lowest_floor_z);
    Visit(v, r.highest_floor_z);
    Visit(v, r.morph_z);
    Visit(v, r.unused_d);
    Visit(v, r.bob_amount);
    Visit(v, r.drive_turn_speed);
    Visit(v, r.drive_turn_smooth);
    Visit(v, r.drive_speed);
    Visit(v, r.drive_smooth);
    Visit(v, r.crush_z);
    Visit(v, r.flags);
    Visit(v, r.sector_nums);
    Visit(v, r.sprite_nums);
    Visit(v, r.wall_x_offset);
    Visit(v, r.wall_y_offset);
    Visit(v, r.unused_e);
    Visit(v, r.mid_sector);
    Visit(v, r.health);
    Visit(v, r.ram_damage);
    Visit(v, r.wait_tics);
    Visit(v, r.num_sectors);
    Visit(v, r.num_walls);
    Visit(v, r.track);
    Visit(v, r.point);
    Visit(v, r.vel_shift);
    Visit(v, r.dir);
    Visit(v, r.ang_moving);
    Visit(v, r.ang);
    Visit(v, r.clip_dist);
    Visit(v, r.clip_point_tag);
    Visit(v, r.clip_point_dx);
    Visit(v, r.clip_point_dy);
    Visit(v, r.clip_point_ang);
    Visit(v, r.clip_point_dist);
    Visit(v, r.clip_point_count);
    Visit(v, r.ang_tgt);
    Visit(v, r.ang_orig);
    Visit(v, r.spin_start_ang);
    Visit(v, r.unused_g);
    Visit(v, r.spin_speed);
    Visit(v, r.spin_ang);
    Visit(v, r.turn_speed);
    Visit(v, r.bob_sine_ndx);
    Visit(v, r.bob_speed);
    Visit(v, r.op_main_sector);
    Visit(v, r.save_vel);
    Visit(v, r.save_spin_speed);
    Visit(v, r.match);
    Visit(v, r.match_sprite);
    Visit(v, r.scale_type);
    Visit(v, r.scale_active_type);
    Visit(v, r.scale_dist);
    Visit(v, r.scale_speed);
    Visit(v, r.scale_dist_min);
    Visit(v, r.scale_dist_max);
    Visit(v, r.scale_rand_freq);
    Visit(v, r.scale_point_dist);
    Visit(v, r.scale_point_speed);
    Visit(v, r.scale_point_base_speed);
    Visit(v, r.scale_point_dist_min);
    Visit(v, r.scale_point_dist_max);
    Visit(v, r.scale_point_rand_freq);
    Visit(v, r.scale_x_mult);
    Visit(v, r.scale_y_mult);
    Visit(v, r.morph_wall_point);
    Visit(v, r.morph_ang);
    Visit(v, r.morph_speed);
    Visit(v, r.morph_dist_max);
    Visit(v, r.morph_rand_freq);
    Visit(v, r.unused_h);
    Visit(v, r.morph_z_speed);
    Visit(v, r.morph_xoff);
    Visit(v, r.morph_yoff);
    Visit(v, r.limit_ang_center);
    Visit(v, r.limit_ang_delta);
}
template <class V> constexpr void Fields(V& v, MIRROR& r) {
    Visit(v, r.mirrorwall);
    Visit(v, r.mirrorsector);
    Visit(v, r.camera);
    Visit(v, r.camsprite);
    Visit(v, r.campic);
    Visit(v, r.spare_word);
    Visit(v, r.spare_bytes);
    Visit(v, r.iscamera);
    Visit(v, r.mstate);
    Visit(v, r.spare_time);
    Visit(v, r.spare_long);
}
// start_x and start_y are the only pointers, so they are slots 0 and 1 of the record. A set slot
// tells LoadActors that an array of wall_count 4-byte values follows.
template <class V> constexpr void Fields(V& v, ROTATOR& r) {
    Visit(v, r.position);
    Visit(v, r.open_position);
    Visit(v, r.target);
    Visit(v, r.speed);
    Visit(v, r.start_speed);
    Visit(v, r.speed_step);
    Visit(v, r.wall_count);
    Visit(v, r.start_x);
    Visit(v, r.start_y);
}
template <class V> constexpr void Fields(V& v, NET_RULES& r) {
    Visit(v, r.KillLimit);
    Visit(v, r.TimeLimit);
    Visit(v, r.TimeLimitClock);
    Visit(v, r.MultiGameType);
    Visit(v, r.TeamPlay);
    Visit(v, r.HurtTeammate);
    Visit(v, r.SpawnMarkers);
    Visit(v, r.AutoAim);
    Visit(v, r.NoRespawn);
    Visit(v, r.NetNuke);
}
template <class V> constexpr void Fields(V& v, TRACK& r) {
    Visit(v, r.points);
    Visit(v, r.kinds);
    Visit(v, r.flags);
    Visit(v, r.point_count);
}
template <class V> constexpr void Fields(V& v, BORDER_INFO& r) {
    Visit(v, r.WidthCut);
    Visit(v, r.StatusHeight);
    Visit(v, r.BorderSize);
}
template <class V> constexpr void Fields(V& v, INPUT_PACKET& r) {
    v.bytes(&r, sizeof r); // packed, no padding
}
template <class V> constexpr void Fields(V& v, PANEL_SPRITE_LIST& r) {
    Visit(v, r.Next);
    Visit(v, r.Prev);
}
// The links are stored as flags only. The order of the list is carried by the order in which
// SaveOrgList writes the entries.
template <class V> constexpr void Fields(V& v, ORG_TILE& r) {
    Visit(v, r.next);
    Visit(v, r.prev);
    Visit(v, r.index);
    Visit(v, r.orgpicnum);
}
template <class V> constexpr void Fields(V& v, ANIM& r) {
    Visit(v, r.addr);
    Visit(v, r.goal);
    Visit(v, r.speed);
    Visit(v, r.speed_change);
    Visit(v, r.callback);
    Visit(v, r.callback_data);
}

// std::array is a class, so std::is_array_v is false for it. Without this trait Visit would send
// it to Fields, which has no layout for it.
template <class T> struct IsStdArray : std::false_type {};
template <class T, std::size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};

// Picks the treatment by type: integers as bytes, pointers as 4-byte slots, arrays element by
// element from index 0, and anything else through its Fields overload. An enum or floating-point
// member is not integral, so it too would need an overload, or the build stops.
template <class V, class T> constexpr void Visit(V& v, T& x) {
    if constexpr (std::is_integral_v<T>)
        v.scalar(x);
    else if constexpr (std::is_pointer_v<T>)
        v.pointer(x);
    else if constexpr (std::is_array_v<T> || IsStdArray<T>::value)
        for (auto& e : x)
            Visit(v, e);
    else
        Fields(v, x);
}

// The file size of a record.
struct Sizer {
    std::size_t n = 0;
    // Adds the size of the value alone, so padding between members does not count. Together with
    // the 4-byte pointer slots this makes the 384 bytes of a USER in memory 275 bytes in the file.
    template <class T> constexpr void scalar(T&) { n += sizeof(T); }
    template <class T> constexpr void pointer(T&) { n += 4; }
    constexpr void panel(PANEL_SPRITE*&) { n += 4; }
    constexpr void bytes(void*, std::size_t k) { n += k; }
};
// Walks an empty record through the same Fields that Writer and Reader use, so the result follows
// the layout without a second list to maintain. It runs at compile time in the checks below and
// also gives GetRecord the size of its buffer.
template <class T> constexpr std::size_t FileSize() {
    T r{};
    Sizer s;
    Visit(s, r);
    return s.n;
}

// What the saved records take in the file; a field added to a record must be added to its layout.
static_assert(FileSize<USER>() == 275 && sizeof(USER) == 384, "update USER's saved layout");
// The first number changes when the layout changes, the second when the struct does. A member
// added to the struct but forgotten in Fields therefore shows up in sizeof while the file size
// stays the same.
static_assert(FileSize<PLAYER>() == 3990 && sizeof(PLAYER) == 4200, "update PLAYER's saved layout");
static_assert(FileSize<PANEL_SPRITE>() == 249 && sizeof(PANEL_SPRITE) == 360,
              "update PANEL_SPRITE's saved layout");
static_assert(FileSize<SECTOR_OBJECT>() == 6026 && sizeof(SECTOR_OBJECT) == 6208,
              "update SECTOR_OBJECT's saved layout");
// LoadAnims reads its record into a fixed array of 22 bytes, so a change to the ANIM layout has to
// be carried over there by hand.
static_assert(FileSize<ROTATOR>() == 36 && FileSize<TRACK>() == 12 && FileSize<ANIM>() == 22 &&
              FileSize<MIRROR>() == 33);
// LoadTail reads the network rules into 20 bytes and LoadViewState reads the border into 6. Those
// arrays are written out as numbers and must follow a change of these sizes.
static_assert(FileSize<ORG_TILE>() == 12 && FileSize<NET_RULES>() == 20 && FileSize<BORDER_INFO>() == 6);
// These structs are written straight from memory, without a field layout, so their size in memory
// is their size in the file. Any member added to one of them changes the format.
static_assert(sizeof(SECT_USER) == 25 && sizeof(TRACK_POINT) == 20 && sizeof(SINE_WALL) == 16 &&
              sizeof(SINE_WAVE_FLOOR) == 19 && sizeof(SPRING_BOARD) == 4 && sizeof(INPUT_PACKET) == 10);
constexpr std::size_t SAVE_PIC_BYTES = 16000; // the thumbnail tile, 160 by 100
constexpr std::size_t GS_SAVED = 66;          // gs without BossMusic, its last byte
// BossMusic has to stay the last member. The save writes the first 66 bytes of the options and the
// load copies 66 bytes back over gs, so byte 66 keeps the running program's value.
static_assert(sizeof(GAME_OPTIONS) == GS_SAVED + 1 && offsetof(GAME_OPTIONS, BossMusic) == GS_SAVED);

// A panel-sprite reference: its position in the owner's list, 9999 the head, -1 null or not listed.
struct Writer {
    std::vector<std::uint8_t> out;
    // The player in whose list panel looks up positions. It must be set for records that hold
    // panel references, that is PLAYER and PANEL_SPRITE; other records leave it null.
    PLAYER* owner = nullptr;
    // Goes through the unsigned type so that shifting a negative value brings in no sign bits, and
    // puts the lowest byte first. A 16-bit 0x1234 becomes 34 12, and -1 becomes FF FF.
    template <class T> void scalar(T& x) {
        auto u = static_cast<std::make_unsigned_t<T>>(x);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void put32(std::int32_t x) { scalar(x); }
    template <class T> void pointer(T& p) { put32(p ? 1 : 0); }
    void panel(PANEL_SPRITE*& p) { put32(PanelSpriteToNdx(owner, p)); }
    void bytes(void* p, std::size_t k) {
        auto* b = static_cast<std::uint8_t*>(p);
        out.insert(out.end(), b, b + k);
    }
};

// Reads a record's fields; pointers come back null, their slots kept in `slots` in field order.
struct Reader {
    explicit Reader(const std::uint8_t* bytes = nullptr) : in(bytes) {}
    // Borrowed bytes that must outlive the reading. No length is kept, so the caller has to supply
    // a block at least as long as the fields it visits.
    const std::uint8_t* in;
    std::size_t pos = 0;
    // Kept apart because they are resolved differently: slots only tell whether something was set,
    // while panels hold list positions. Each is indexed by counting fields of its own kind.
    std::vector<std::int32_t> slots, panels;
    // The reverse of Writer::scalar: byte i goes to bit 8 * i, so 34 12 gives 0x1234 again. The
    // cast at the end brings the sign back, as with FF FF to -1.
    template <class T> void scalar(T& x) {
        std::make_unsigned_t<T> u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u = static_cast<decltype(u)>(u | static_cast<decltype(u)>(in[pos + i]) << (8 * i));
        pos += sizeof(T);
        x = static_cast<T>(u);
    }
    std::int32_t get32() {
        std::int32_t x = 0;
        scalar(x);
        return x;
    }
    template <class T> void pointer(T& p) {
        slots.push_back(get32());
        // The field gets no address here. References read after the record, or memory allocated by
        // the load, fill in those that were set.
        p = nullptr;
    }
    void panel(PANEL_SPRITE*& p) {
        panels.push_back(get32());
        p = nullptr;
    }
    void bytes(void* p, std::size_t k) {
        std::memcpy(p, in + pos, k);
        pos += k;
    }
};

// Shared by saving, loading and reading a slot's header. Each of them empties it first, because
// Fail keeps a text that is already there and SaveToSlot takes an empty text to mean that nothing
// went wrong.
char SaveError[160];

// The first fault of a file decides the message.
bool Fail(const char* format, const char* detail = "") {
    // The format takes one text argument, so each message holds a %s for the detail. Returning
    // false lets a check end with a single return statement.
    if (!SaveError[0]) std::snprintf(SaveError, sizeof SaveError, format, detail);
    return false;
}

// The load mirrors these calls: it asks for the same sizes and counts in the same order. A block
// added, removed or resized on one side needs the same change on the other.
void PutBlock(std::FILE* f, const void* p, std::size_t size, std::size_t count = 1) {
    dfwrite(p, size, count, f);
}
// The type of x decides how many bytes go out. That is why the end marks name their type:
// PutValue<std::int16_t>(f, -1) writes two bytes, where a plain -1 would be an int and write four.
template <class T> void PutValue(std::FILE* f, T x) {
    Writer w;
    w.scalar(x);
    PutBlock(f, w.out.data(), sizeof(T));
}
// The record is gathered in memory first and goes out as one block, which GetRecord reads back as
// one. owner is needed only when the layout holds panel references.
template <class T> void PutRecord(std::FILE* f, T& r, PLAYER* owner = nullptr) {
    Writer w;
    w.owner = owner;
    Visit(w, r);
    PutBlock(f, w.out.data(), w.out.size());
}

// dfread must deliver the full count; anything less ends the load with a message. What p points to
// may then be partly filled, so callers read into scratch memory and not into the game.
bool GetBlock(std::FILE* f, void* p, std::size_t size, std::size_t count = 1) {
    if (dfread(p, size, count, f) == count) return true;
    return Fail("a block is damaged or cut short%s");
}
// x is changed only after its bytes have arrived, so a failed read leaves the caller's value as it
// was.
template <class T> bool GetValue(std::FILE* f, T& x) {
    std::uint8_t b[sizeof(T)];
    if (!GetBlock(f, b, sizeof(T))) return false;
    Reader r{b};
    r.scalar(x);
    return true;
}
template <class T> bool GetRecord(std::FILE* f, T& rec, Reader& r) {
    // One buffer for each record type, reused by the next call. The Reader handed back still
    // points into it, so after the call only its slots and panels, which are its own, are of use.
    static std::vector<std::uint8_t> buffer;
    buffer.assign(FileSize<T>(), 0);
    if (!GetBlock(f, buffer.data(), buffer.size())) return false;
    r = Reader(buffer.data());
    Visit(r, rec);
    return true;
}

// ---- Symbol references of the records, in record order
struct RefWriter {
    std::FILE* f;
    // Once a reference fails, the later calls do nothing. The first error text is kept, and a
    // caller can run through a whole record and test ok once at the end.
    bool ok = true;
    template <class T> void data(T* p) {
        if (ok && SaveSymDataInfo(f, p) != 0) ok = Fail("%s", SymError);
    }
    template <class T> void code(T* p) {
        if (ok && SaveSymCodeInfo(f, reinterpret_cast<const void*>(p)) != 0) ok = Fail("%s", SymError);
    }
};
// Offers the same data and code calls as RefWriter, so that one template per record, such as
// PlayerRefs, serves both directions and the order cannot differ between them. Here the pointers
// are taken by reference, because they are filled in.
struct RefReader {
    std::FILE* f;
    bool ok = true;
    template <class T> void data(T*& p) {
        if (ok && LoadSymData(f, &p) != 0) ok = Fail("%s", SymError);
    }
    template <class T> void code(T*& p) {
        if (ok && LoadSymCode(f, &p) != 0) ok = Fail("%s", SymError);
    }
};

// The order is part of the file format. Commas run from left to right, so the references go out
// and come back as listed. Panel sprites are absent, since their positions are already in the
// record.
template <class R> void PlayerRefs(R& r, PLAYER& p) {
    r.data(p.remote_sprite), r.data(p.remote.sop_control), r.data(p.sop_remote), r.data(p.sop);
    r.data(p.hi_sectp), r.data(p.lo_sectp), r.data(p.hi_sp), r.data(p.lo_sp), r.data(p.last_camera);
    r.data(p.SpriteP), r.data(p.UnderSpriteP);
    r.code(p.DoPlayerAction);
    r.data(p.sop_control), r.data(p.sop_riding);
}
// owner, the states and the overlay states are data references and tic_fn is code. sibling, next
// and prev are left out: the first is stored as a list position, the others are rebuilt by
// linking.
template <class R> void PanelRefs(R& r, PANEL_SPRITE& p) {
    r.data(p.owner), r.data(p.state), r.data(p.retract_state), r.data(p.present_state), r.data(p.fire_state);
    r.data(p.rest_state), r.code(p.tic_fn);
    for (PANEL_OVERLAY& o : p.overlay)
        r.data(o.state);
}
// rotator and wall_shade are missing on purpose. They point to memory that belongs to the actor,
// whose contents are stored behind the record and allocated anew on loading.
template <class R> void UserRefs(R& r, USER& u) {
    r.data(u.WallP), r.data(u.State), r.data(u.Rot), r.data(u.StateStart), r.data(u.StateEnd);
    r.data(u.fall_group), r.code(u.ActorActionFunc), r.data(u.ActorActionSet), r.data(u.Personality);
    r.data(u.Attrib), r.data(u.so_link), r.data(u.hi_sectp), r.data(u.lo_sectp), r.data(u.hi_sp);
    r.data(u.lo_sp), r.data(u.SpriteP), r.data(u.PlayerP), r.data(u.tgt_sp);
}
// sector_ptrs has no references here, because the load can work the pointers out from the sector
// numbers in the record.
template <class R> void SectorObjectRefs(R& r, SECTOR_OBJECT& so) {
    r.code(so.pre_move_hook), r.code(so.post_move_hook), r.code(so.tic_hook);
    r.data(so.controller), r.data(so.centre_sprite);
}

// Treats the player's pair of links as if it were a panel sprite, so the ring of sprites closes on
// the player itself. This relies on next and prev leading PANEL_SPRITE in the order of Next and
// Prev; no other member may be touched through the result.
PANEL_SPRITE* PanelHead(PLAYER* pp) {
    return reinterpret_cast<PANEL_SPRITE*>(&pp->PanelSpriteList);
}

// ---- Writing
std::int16_t PlayerCount() {
    // A count below 1 is taken as 1 and a count above MAX_QX_PLAYERS is cut, so the loops over
    // Player stay within that number of entries.
    return numplayers < 1 ? 1 : std::min<std::int16_t>(numplayers, MAX_QX_PLAYERS);
}

// Writes the player records first and then one list of panel sprites per player. The panel
// references in the records can thus name sprites that come later in the file, and the load checks
// them when the lists are complete.
bool SavePlayers(std::FILE* f) {
    RefWriter refs{f};
    for (std::int16_t i = 0; i < PlayerCount() && refs.ok; ++i) {
        PLAYER copy = Player[i];
        // The owner is the live player and not the copy. The list ends at the head inside
        // Player[i]; a search that waited for the head of the copy would never meet it.
        PutRecord(f, copy, &Player[i]);
        PlayerRefs(refs, copy);
    }
    for (std::int16_t i = 0; i < PlayerCount() && refs.ok; ++i) {
        PLAYER* pp = &Player[i];
        std::int16_t n = 0;
        // The list is a ring, so the walk ends on coming back to the head, and an empty list
        // writes nothing but the -1. Each sprite is preceded by its position, counted from 0,
        // which the load checks against its own count.
        for (PANEL_SPRITE* psp = pp->PanelSpriteList.Next; psp != PanelHead(pp) && refs.ok; psp = psp->next) {
            PutValue(f, n++);
            PANEL_SPRITE copy = *psp;
            PutRecord(f, copy, pp);
            PanelRefs(refs, copy);
        }
        PutValue<std::int16_t>(f, -1);
    }
    return refs.ok;
}

// Writes sectors, walls and sprites as they lie in memory. These blocks need no symbol references,
// so unlike its neighbours this step has no failure to report.
void SaveWorldArrays(std::FILE* f) {
    PutValue(f, numsectors);
    PutBlock(f, sector, sizeof(sectortype), static_cast<std::size_t>(numsectors));
    for (std::int16_t i = 0; i < numsectors; ++i) {
        // One number for each sector: its own when a user record follows, -1 when it has none.
        // Sector 3 without a record writes -1, and the load goes on to expect sector 4.
        PutValue<std::int16_t>(f, SectUser[i] ? i : -1);
        if (SectUser[i]) PutBlock(f, SectUser[i], sizeof(SECT_USER));
    }
    PutValue(f, numwalls);
    PutBlock(f, wall, sizeof(walltype), static_cast<std::size_t>(numwalls));
    // Free sprites, marked by the status MAXSTATUS, are skipped. Sprites in use go out with their
    // number in rising order, and a 4-byte -1 ends them.
    for (std::int32_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum != MAXSTATUS) {
            PutValue(f, i);
            PutBlock(f, &sprite[i], sizeof(spritetype));
        }
    PutValue<std::int32_t>(f, -1);
    // The list arrays are stored whole and not rebuilt from the sprites. This keeps the order of
    // the sprites within each list and the chains of free sprites.
    PutBlock(f, headspritesect, sizeof headspritesect);
    PutBlock(f, prevspritesect, sizeof prevspritesect);
    PutBlock(f, nextspritesect, sizeof nextspritesect);
    PutBlock(f, headspritestat, sizeof headspritestat);
    PutBlock(f, prevspritestat, sizeof prevspritestat);
    PutBlock(f, nextspritestat, sizeof nextspritestat);
}

// Each actor takes the form: sprite number, record, wall shades if set, rotator with its arrays if
// set, then the symbol references. LoadActors depends on this order, and a -1 ends the actors.
bool SaveActors(std::FILE* f) {
    RefWriter refs{f};
    for (std::int16_t i = 0; i < MAXSPRITES && refs.ok; ++i) {
        USER* u = User[i];
        if (!u) continue;
        PutValue(f, i);
        USER copy = *u;
        PutRecord(f, copy);
        // The number of shades is in the record itself, and the slot of wall_shade tells the load
        // whether this block is there.
        if (u->wall_shade) PutBlock(f, u->wall_shade, static_cast<std::size_t>(u->wall_shade_size));
        if (ROTATOR* r = u->rotator) {
            ROTATOR rc = *r;
            PutRecord(f, rc);
            // Four bytes for each wall in each array. An array whose pointer is null is left out,
            // as the rotator's slots show.
            std::size_t n = static_cast<std::size_t>(r->wall_count) * 4;
            if (r->start_x) PutBlock(f, r->start_x, n);
            if (r->start_y) PutBlock(f, r->start_y, n);
        }
        UserRefs(refs, copy);
    }
    PutValue<std::int16_t>(f, -1);
    return refs.ok;
}

bool SaveMechanisms(std::FILE* f) {
    RefWriter refs{f};
    {
        // The sector objects form a single block, and their symbol references follow after the
        // last one. Writing each object's references right behind it would not match
        // LoadMechanisms, which reads the whole block first.
        Writer w;
        for (SECTOR_OBJECT& so : SectorObject)
            Visit(w, so);
        PutBlock(f, w.out.data(), w.out.size());
    }
    for (SECTOR_OBJECT& so : SectorObject)
        SectorObjectRefs(refs, so);
    PutBlock(f, SineWaveFloor, sizeof SineWaveFloor);
    PutBlock(f, SineWall, sizeof SineWall);
    PutBlock(f, SpringBoard, sizeof SpringBoard);
    // The load takes these four back by position, as minimum x, minimum y, maximum x and maximum
    // y.
    PutValue(f, x_min_bound), PutValue(f, y_min_bound), PutValue(f, x_max_bound), PutValue(f, y_max_bound);
    {
        Writer w;
        for (TRACK& t : Track)
            Visit(w, t);
        PutBlock(f, w.out.data(), w.out.size());
    }
    // Stands in for the points of a track that has none. The load reads at least one point per
    // track, so an empty track must still write one.
    const TRACK_POINT none{};
    for (TRACK& t : Track) {
        if (t.points && t.point_count > 0)
            PutBlock(f, t.points, static_cast<std::size_t>(t.point_count) * sizeof(TRACK_POINT));
        else
            PutBlock(f, &none, sizeof none);
    }
    return refs.ok;
}

// An animated value inside an actor record: -2 and the sprite and offset; inside a sector record: -3.
bool SaveAnims(std::FILE* f) {
    RefWriter refs{f};
    PutValue(f, AnimCnt);
    for (std::int16_t a = 0; a < AnimCnt && refs.ok; ++a) {
        ANIM& an = Anim[a];
        // As an integer, the address can be compared with the bounds of records it does not belong
        // to.
        auto p = reinterpret_cast<std::uintptr_t>(an.addr);
        // kind stays 0 when the value lies in no actor or sector record, and it is then stored as
        // a symbol reference. num doubles as the stop for both searches, so a hit among the actors
        // skips the sectors.
        std::int32_t kind = 0, num = -1, offset = 0;
        // Records are allocated one by one, so an address inside one is stored as a number and a
        // distance. A value 40 bytes into User[12] gives -2, 12 and 40. The distance counts in the
        // memory layout, not in the file layout, so moving members of USER changes its meaning.
        for (std::int32_t i = 0; i < MAXSPRITES && num < 0; ++i)
            if (auto b = reinterpret_cast<std::uintptr_t>(User[i]); User[i] && p >= b && p - b < sizeof(USER))
                kind = -2, num = i, offset = static_cast<std::int32_t>(p - b);
        for (std::int32_t i = 0; i < numsectors && num < 0; ++i)
            if (auto b = reinterpret_cast<std::uintptr_t>(SectUser[i]);
                SectUser[i] && p >= b && p - b < sizeof(SECT_USER))
                kind = -3, num = i, offset = static_cast<std::int32_t>(p - b);
        Writer w;
        // Written by hand in the field order of ANIM, with kind in the place of the address.
        // LoadAnims reads the same places back.
        w.put32(kind), w.put32(an.goal), w.put32(an.speed), w.scalar(an.speed_change);
        w.pointer(an.callback), w.pointer(an.callback_data);
        PutBlock(f, w.out.data(), w.out.size());
        // Either the number and offset or a symbol reference follows, never both. The references
        // to the callback and its data come last in both cases.
        if (kind != 0) {
            PutValue(f, num);
            PutValue(f, offset);
        } else {
            refs.data(an.addr);
        }
        refs.code(an.callback);
        refs.data(an.callback_data);
    }
    return refs.ok;
}

void SaveViewState(std::FILE* f) {
    // The explicit type fixes the clock at four bytes whatever its own type is. LoadViewState
    // reads this list in the same order, field for field.
    PutValue<std::int32_t>(f, totalclock), PutValue(f, numframes), PutValue(f, randomseed);
    PutValue(f, numpalookups), PutValue(f, NormalVisibility), PutValue(f, visibility);
    PutValue(f, parallaxtype), PutValue(f, parallaxyoffs);
    PutBlock(f, pskyoff, sizeof pskyoff);
    PutValue(f, pskybits);
    PutRecord(f, BorderInfo);
    PutValue(f, MoveSkip2), PutValue(f, MoveSkip4), PutValue(f, MoveSkip8);
}

// Stores the 32-bit set and then the short set, each as two counts, two full arrays and the
// references to the values in use.
bool SaveInterpolations(std::FILE* f) {
    RefWriter refs{f};
    PutValue(f, numinterpolations), PutValue(f, startofdynamicinterpolations);
    PutBlock(f, oldipos, sizeof oldipos);
    PutBlock(f, bakipos, sizeof bakipos);
    // From the highest index down to 0. LoadInterpSet counts down too; if one side were turned
    // round, each old position would be paired with another value.
    for (std::int32_t i = numinterpolations - 1; i >= 0; --i)
        refs.data(curipos[i]);
    PutValue(f, short_numinterpolations), PutValue(f, short_startofdynamicinterpolations);
    PutBlock(f, short_oldipos, sizeof short_oldipos);
    PutBlock(f, short_bakipos, sizeof short_bakipos);
    for (std::int32_t i = short_numinterpolations - 1; i >= 0; --i)
        refs.data(short_curipos[i]);
    return refs.ok;
}

void SaveOrgList(std::FILE* f, ORG_TILE* head) {
    std::int16_t n = 0;
    // Ends at the head of the ring, or at once when the head has a null link, so a list that was
    // never set up is stored like an empty one.
    for (ORG_TILE* t = head->next; t && t != head; t = t->next) {
        PutValue(f, n++);
        ORG_TILE copy = *t;
        PutRecord(f, copy);
    }
    PutValue<std::int16_t>(f, -1);
}

// The whole ring is stored, including slots not in use, together with the index that goes with it.
template <std::size_t N> void SaveQueue(std::FILE* f, SPRITE_QUEUE_N<N>& q) {
    PutValue(f, q.head);
    PutBlock(f, q.slot.data(), sizeof q.slot);
}

// What the modules keep from one tic to the next outside the records, written after the bosses: the
// sailor girls' drops, the actors' wake-up stagger, the footprints, the idle hands' clock and the
// left uzi's flash.
template <class F> void KeptBetweenTics(F&& each) {
    // The one list of these values, used for writing, for reading and for setting them. Its order
    // and the types of the variables are the file format, so a variable added here is saved and
    // loaded at once but makes the files longer.
    each(alreadythrew), each(wait_active_check_offset), each(left_foot), each(FootMode), each(ChopTics);
    each(UziFlashCounter);
}

void SaveKeptBetweenTics(std::FILE* f) {
    KeptBetweenTics([f](auto& x) { PutValue(f, x); });
}

void SaveTail(std::FILE* f) {
    SaveOrgList(f, &orgwalllist), SaveOrgList(f, &orgwalloverlist);
    SaveOrgList(f, &orgsectorceilinglist), SaveOrgList(f, &orgsectorfloorlist);
    {
        // The whole table of mirrors goes out as one block, whatever mirrorcnt is. The load reads
        // the whole table too and checks just the entries below the count.
        Writer w;
        for (MIRROR& m : mirror)
            Visit(w, m);
        PutBlock(f, w.out.data(), w.out.size());
    }
    PutValue(f, mirrorcnt), PutValue(f, mirrorinview);
    // The rings have to be read in this order. Nothing in the file names them, so two rings of
    // equal size that changed places would go unnoticed.
    SaveQueue(f, StarQueue), SaveQueue(f, HoleQueue), SaveQueue(f, WallBloodQueue);
    SaveQueue(f, FloorBloodQueue), SaveQueue(f, GenericQueue), SaveQueue(f, LoKeshsQueue);
    PutValue(f, PlayClock), PutValue(f, TotalKillable);
    PutRecord(f, gNet);
    PutBlock(f, LevelSong, sizeof LevelSong);
    PutBlock(f, palette, 768), PutBlock(f, palette_data, 768), PutBlock(f, opalette_data, 768);
    // The two fields cleared below are cleared in this copy, so the running options keep them.
    GAME_OPTIONS options = gs;
    options.Kiwi = 0; // the parental lock and its password stay the machine's
    std::memset(options.Rooster, 0, sizeof options.Rooster);
    PutBlock(f, &options, GS_SAVED);
    PutBlock(f, picanm, sizeof picanm);
    PutValue(f, LevelSecrets);
    PutBlock(f, show2dwall, sizeof show2dwall);
    PutBlock(f, show2dsprite, sizeof show2dsprite);
    PutBlock(f, show2dsector, sizeof show2dsector);
    PutValue(f, Bunny_Count);
    PutBlock(f, UserMapName, sizeof UserMapName);
    PutValue(f, GodMode);
    PutValue(f, serpwasseen), PutValue(f, sumowasseen), PutValue(f, zillawasseen);
    for (std::int16_t b : BossSpriteNum)
        PutValue(f, b);
    SaveKeptBetweenTics(f);
}

} // namespace

namespace {

// ---- Reading: every block is read and checked; with `apply` set it also lands in the game.
struct Load {
    std::FILE* f;
    bool apply;
    // Initialised from f, which therefore has to be declared above it: members are set up in the
    // order of their declaration.
    RefReader refs{f};
    // Set in both passes by LoadConnections and LoadSectorsWalls, and used as limits by the steps
    // that follow. They describe the file, while the game's own counts still describe the running
    // level during the check.
    std::int16_t players = 0, sectors = 0, walls = 0;
    std::vector<std::int16_t> panel_count = std::vector<std::int16_t>(MAX_QX_PLAYERS, 0);
    // Marks the sprites that the file holds. LoadSprites fills it, and the actors and bosses are
    // then checked against it, so those steps have to come later.
    std::vector<std::uint8_t> in_use = std::vector<std::uint8_t>(MAXSPRITES, 0);
    // Which sprites and, below, which sectors have a user record in the file. LoadAnims uses both
    // marks to refuse an animated value in a record that does not exist.
    std::vector<std::uint8_t> has_user = std::vector<std::uint8_t>(MAXSPRITES, 0);
    std::vector<std::uint8_t> has_sect_user = std::vector<std::uint8_t>(MAXSECTORS, 0);
    // Panel references of each player's record and of each panel sprite, resolved after the lists.
    std::vector<std::vector<std::int32_t>> player_panels =
        std::vector<std::vector<std::int32_t>>(MAX_QX_PLAYERS);
    std::vector<std::vector<std::int32_t>> siblings = std::vector<std::vector<std::int32_t>>(MAX_QX_PLAYERS);
};

// lo is allowed and hi is not, as for an array index. A count that may reach its maximum is
// therefore tested with the maximum plus 1, and -1 as lo lets the mark for none through.
bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return v >= lo && v < hi;
}

bool LoadConnections(Load& l) {
    std::int16_t n, me, head, next[MAXPLAYERS];
    std::uint8_t raw[sizeof next];
    if (!GetValue(l.f, n) || !GetValue(l.f, me) || !GetValue(l.f, head) || !GetBlock(l.f, raw, sizeof raw))
        return false;
    std::memcpy(next, raw, sizeof next);
    // There must be at least one player, and both the local player and the head of the chain must
    // be among those counted. With n = 2 the valid numbers are 0 and 1.
    if (!InRange(n, 1, MAX_QX_PLAYERS + 1) || !InRange(me, 0, n) || !InRange(head, 0, n))
        return Fail("the player count or connections are out of range%s");
    // -1 ends the chain of connected players. Other values are later used as an index into Player,
    // so they must be below the player count.
    for (std::int16_t v : next)
        if (!InRange(v, -1, n)) return Fail("the player connections are out of range%s");
    // Set in the checking pass as well, because the steps after this one need it to know how many
    // records to read.
    l.players = n;
    if (l.apply) {
        numplayers = n, myconnectindex = me, connecthead = head;
        std::memcpy(connectpoint2, next, sizeof next);
    }
    return true;
}

bool LoadPlayers(Load& l) {
    for (std::int16_t i = 0; i < l.players; ++i) {
        // Static, so the 4200 bytes stay off the stack. GetRecord overwrites the fields of the
        // layout on each round.
        static PLAYER p;
        Reader r{nullptr};
        if (!GetRecord(l.f, p, r)) return false;
        // References are read in the checking pass too. That tests them, and it moves the stream
        // on to the next record.
        PlayerRefs(l.refs, p);
        if (!l.refs.ok) return false;
        // Sector numbers are held against MAXSECTORS and not against the file's own count, because
        // the sectors come later in the file and l.sectors is not set yet.
        if (!InRange(p.PlayerSprite, -1, MAXSPRITES) || !InRange(p.PlayerUnderSprite, -1, MAXSPRITES) ||
            !InRange(p.cursectnum, -1, MAXSECTORS) || !InRange(p.lastcursectnum, -1, MAXSECTORS) ||
            !InRange(p.remote.cursectnum, -1, MAXSECTORS) || !InRange(p.DeathType, 0, 16) ||
            !InRange(p.InvCurrent, 0, 7) || !InRange(p.pnum, 0, MAX_QX_PLAYERS))
            return Fail("a player's sprite, sector or item number is out of range%s");
        l.player_panels[static_cast<std::size_t>(i)] = r.panels;
        if (l.apply) {
            Player[i] = p;
            // The copied record has null links, since a Reader leaves no addresses. The empty ring
            // must exist before the second loop can append sprites to it.
            InitPanelSpriteList(&Player[i]);
        }
    }
    for (std::int16_t i = 0; i < l.players; ++i) {
        for (std::int16_t n = 0;; ++n) {
            std::int16_t at;
            if (!GetValue(l.f, at)) return false;
            if (at == -1) break;
            // Positions must run 0, 1, 2 and so on, and a list may hold no more than 1000 sprites.
            // This also keeps real positions well away from 9999, the number that means the head.
            if (at != n || n >= 1000) return Fail("a panel sprite's list position is wrong%s");
            PANEL_SPRITE s{};
            Reader r{nullptr};
            if (!GetRecord(l.f, s, r)) return false;
            PanelRefs(l.refs, s);
            if (!l.refs.ok) return false;
            // Kept in list order, one per sprite, for RelinkPanels. The sibling may be a sprite
            // that has not been read yet, so it cannot be resolved here.
            l.siblings[static_cast<std::size_t>(i)].push_back(r.panels[0]);
            ++l.panel_count[static_cast<std::size_t>(i)];
            if (l.apply) {
                auto* psp = static_cast<PANEL_SPRITE*>(CallocMem(sizeof(PANEL_SPRITE), 1));
                *psp = s;
                // Appends at the tail: head->prev is the last sprite, or the head itself in an
                // empty ring. Adding at the front would turn the list round and make the stored
                // positions point to other sprites.
                PANEL_SPRITE* head = PanelHead(&Player[i]);
                psp->prev = head->prev, psp->next = head;
                head->prev->next = psp, head->prev = psp;
            }
        }
    }
    // Every panel reference must name a sprite of its player's list.
    for (std::int16_t i = 0; i < l.players; ++i) {
        // With three sprites in the list, -1 to 2 and 9999 pass. The test has to wait until here,
        // because a record may refer to any sprite of a list that is stored after it.
        std::int32_t count = l.panel_count[static_cast<std::size_t>(i)];
        for (auto* list :
             {&l.player_panels[static_cast<std::size_t>(i)], &l.siblings[static_cast<std::size_t>(i)]})
            for (std::int32_t v : *list)
                if (v != 9999 && !InRange(v, -1, count))
                    return Fail("a panel-sprite reference is out of range%s");
    }
    return true;
}

bool LoadSectorsWalls(Load& l) {
    std::int16_t ns, nw;
    if (!GetValue(l.f, ns)) return false;
    if (!InRange(ns, 0, MAXSECTORS + 1)) return Fail("the sector count is out of range%s");
    static std::vector<sectortype> sec;
    sec.assign(static_cast<std::size_t>(ns), sectortype{});
    // The count has been checked before it sizes the vector and the read. The data stays in these
    // buffers until the whole step has passed, and only then reaches the game.
    if (ns > 0 && !GetBlock(l.f, sec.data(), sizeof(sectortype), static_cast<std::size_t>(ns))) return false;
    static std::vector<SECT_USER> su(MAXSECTORS);
    for (std::int16_t i = 0; i < ns; ++i) {
        std::int16_t at;
        if (!GetValue(l.f, at)) return false;
        // -1 means that this sector has no record. Any other number must be the sector's own,
        // which shows that the stream is still in step.
        if (at == -1) continue;
        if (at != i) return Fail("a sector record's number is wrong%s");
        if (!GetBlock(l.f, &su[static_cast<std::size_t>(i)], sizeof(SECT_USER))) return false;
        l.has_sect_user[static_cast<std::size_t>(i)] = 1;
    }
    if (!GetValue(l.f, nw)) return false;
    if (!InRange(nw, 0, MAXWALLS + 1)) return Fail("the wall count is out of range%s");
    static std::vector<walltype> wal;
    wal.assign(static_cast<std::size_t>(nw), walltype{});
    if (nw > 0 && !GetBlock(l.f, wal.data(), sizeof(walltype), static_cast<std::size_t>(nw))) return false;
    // A sector's walls are a run that must end within the wall count. With 100 walls, a run of 4
    // from wall 96 passes and a run of 5 does not. The sum is made as an int, so two large 16-bit
    // numbers do not wrap.
    for (const sectortype& s : sec)
        if (s.wallptr < 0 || s.wallnum < 0 || s.wallptr + s.wallnum > nw)
            return Fail("a sector's walls are out of range%s");
    // point2 must name a wall, since each wall continues in another. nextwall and nextsector may
    // be -1, for a wall with nothing behind it.
    for (const walltype& w : wal)
        if (!InRange(w.point2, 0, nw) || !InRange(w.nextwall, -1, nw) || !InRange(w.nextsector, -1, ns))
            return Fail("a wall's links are out of range%s");
    l.sectors = ns, l.walls = nw;
    if (l.apply) {
        numsectors = ns, numwalls = nw;
        std::copy(sec.begin(), sec.end(), sector);
        std::copy(wal.begin(), wal.end(), wall);
        SectUserTerminate(); // a sector stored without a record has none, also in the menu level
        for (std::int16_t i = 0; i < ns; ++i)
            if (l.has_sect_user[static_cast<std::size_t>(i)])
                *GetSectUser(i) = su[static_cast<std::size_t>(i)];
    }
    return true;
}

// Each list must end within MAXSPRITES steps, be linked both ways and hold the sprites that say so.
bool ListsValid(const std::int16_t* head, std::int32_t heads, const std::int16_t* prev,
                const std::int16_t* next, const spritetype* spr, bool by_stat) {
    // One table for all the lists of a family, so a sprite found in two lists is refused as well
    // as one met twice in the same list. It also ends the walk round a closed loop, because no
    // sprite passes a second time.
    std::vector<std::uint8_t> seen(MAXSPRITES, 0);
    for (std::int32_t h = 0; h < heads; ++h) {
        // The back link of the first sprite in a list must be -1, and that of each later one must
        // be the sprite just visited.
        std::int16_t before = -1;
        for (std::int16_t i = head[h]; i != -1; i = next[i]) {
            if (!InRange(i, 0, MAXSPRITES) || seen[static_cast<std::size_t>(i)] || prev[i] != before)
                return false;
            seen[static_cast<std::size_t>(i)] = 1;
            std::int16_t owner = by_stat ? spr[i].statnum : spr[i].sectnum;
            // The last list holds the free sprites and is not compared with an owner. In the
            // others, a sprite in list 5 must itself say sector 5 or, for the status lists, status
            // 5.
            if (h < heads - 1 && owner != h) return false;
            before = i;
        }
    }
    return true;
}

bool LoadSprites(Load& l) {
    static std::vector<spritetype> spr;
    spr.assign(MAXSPRITES, spritetype{});
    // Each number must be above the one before, so a sprite cannot be stored twice and the loop
    // ends after at most MAXSPRITES rounds.
    std::int32_t last = -1;
    for (;;) {
        std::int32_t i;
        if (!GetValue(l.f, i)) return false;
        if (i == -1) break;
        if (!InRange(i, last + 1, MAXSPRITES)) return Fail("a sprite number is out of range%s");
        if (!GetBlock(l.f, &spr[static_cast<std::size_t>(i)], sizeof(spritetype))) return false;
        const spritetype& s = spr[static_cast<std::size_t>(i)];
        // l.sectors comes from LoadSectorsWalls, which must have run. Status MAXSTATUS is refused,
        // because it marks a free sprite and the save writes none of those.
        if (!InRange(s.sectnum, 0, l.sectors) || !InRange(s.statnum, 0, MAXSTATUS))
            return Fail("a sprite's sector or status is out of range%s");
        l.in_use[static_cast<std::size_t>(i)] = 1;
        last = i;
    }
    // Sprites that the file left out get the marks of a free sprite. Zeros would make them look
    // like sprites of sector 0 and status 0.
    for (std::size_t i = 0; i < MAXSPRITES; ++i)
        if (!l.in_use[i]) spr[i].statnum = MAXSTATUS, spr[i].sectnum = MAXSECTORS;
    static std::int16_t hsect[MAXSECTORS + 1], psect[MAXSPRITES], nsect[MAXSPRITES];
    static std::int16_t hstat[MAXSTATUS + 1], pstat[MAXSPRITES], nstat[MAXSPRITES];
    if (!GetBlock(l.f, hsect, sizeof hsect) || !GetBlock(l.f, psect, sizeof psect) ||
        !GetBlock(l.f, nsect, sizeof nsect) || !GetBlock(l.f, hstat, sizeof hstat) ||
        !GetBlock(l.f, pstat, sizeof pstat) || !GetBlock(l.f, nstat, sizeof nstat))
        return false;
    // Sectors past the file's count must have empty lists, as no valid sprite can stand in them.
    // The entry at MAXSECTORS is left out of this test, being the list of free sprites.
    for (std::int32_t s = l.sectors; s < MAXSECTORS; ++s)
        if (hsect[s] != -1) return Fail("a sprite list is damaged%s");
    if (!ListsValid(hsect, MAXSECTORS + 1, psect, nsect, spr.data(), false) ||
        !ListsValid(hstat, MAXSTATUS + 1, pstat, nstat, spr.data(), true))
        return Fail("a sprite list is damaged%s");
    if (l.apply) {
        std::copy(spr.begin(), spr.end(), sprite);
        std::memcpy(headspritesect, hsect, sizeof hsect), std::memcpy(prevspritesect, psect, sizeof psect);
        std::memcpy(nextspritesect, nsect, sizeof nsect), std::memcpy(headspritestat, hstat, sizeof hstat);
        std::memcpy(prevspritestat, pstat, sizeof pstat), std::memcpy(nextspritestat, nstat, sizeof nstat);
    }
    return true;
}

bool LoadActors(Load& l) {
    // Sprites without an actor record in the file must end up with a null entry, so the whole
    // table is cleared before the first actor is put in.
    if (l.apply)
        for (USER*& u : User)
            u = nullptr;
    std::int32_t last = -1;
    for (;;) {
        std::int16_t i;
        if (!GetValue(l.f, i)) return false;
        if (i == -1) break;
        // Numbers must rise, as with the sprites, and the sprite must be one that LoadSprites
        // found in use.
        if (!InRange(i, last + 1, MAXSPRITES) || !l.in_use[static_cast<std::size_t>(i)])
            return Fail("an actor record's sprite is out of range or free%s");
        last = i;
        USER u{};
        Reader r{nullptr};
        if (!GetRecord(l.f, u, r)) return false;
        // The record's own pointers are null after reading. Slots 0 and 1 belong to rotator and
        // wall_shade, the first two pointers of the layout, and decide which blocks are read next.
        bool rotator = r.slots[0] != 0, shades = r.slots[1] != 0;
        // The size is looked at only when shades were stored, and before it is used to size the
        // vector. An actor without shades may hold any number there.
        if (shades && !InRange(u.wall_shade_size, 1, MAXWALLS + 1))
            return Fail("an actor's wall shades are out of range%s");
        std::vector<std::int8_t> shade(shades ? static_cast<std::size_t>(u.wall_shade_size) : 0);
        if (shades && !GetBlock(l.f, shade.data(), shade.size())) return false;
        ROTATOR rot{};
        std::vector<std::int32_t> xs, ys;
        bool has_x = false, has_y = false;
        if (rotator) {
            Reader rr{nullptr};
            if (!GetRecord(l.f, rot, rr)) return false;
            if (!InRange(rot.wall_count, 0, MAXWALLS + 1))
                return Fail("a rotator's wall count is out of range%s");
            has_x = rr.slots[0] != 0, has_y = rr.slots[1] != 0;
            std::size_t n = static_cast<std::size_t>(rot.wall_count);
            // The comma makes the vector the right size first and reads into it second. The array
            // is read only if its slot was set, otherwise the bytes that come next belong to
            // something else.
            if (has_x && (xs.assign(n, 0), !GetBlock(l.f, xs.data(), n * 4))) return false;
            if (has_y && (ys.assign(n, 0), !GetBlock(l.f, ys.data(), n * 4))) return false;
        }
        UserRefs(l.refs, u);
        if (!l.refs.ok) return false;
        // The record names its own sprite, which must be the number read in front of it. track and
        // attach may be -1, and flame may go down to -2.
        if (u.SpriteNum != i || !InRange(u.track, -1, MAX_TRACKS) || !InRange(u.attach, -1, MAXSPRITES) ||
            !InRange(u.flame, -2, MAXSPRITES))
            return Fail("an actor record's numbers are out of range%s");
        // Marked before the checking pass leaves the round, since LoadAnims needs it in both
        // passes.
        l.has_user[static_cast<std::size_t>(i)] = 1;
        if (!l.apply) continue;
        // The actor gets memory of its own, and the copied record brings null in rotator and
        // wall_shade. Both are filled below from fresh allocations, so the live actor shares
        // nothing with the buffers used for reading.
        auto* live = static_cast<USER*>(CallocMem(sizeof(USER), 1));
        *live = u;
        if (shades) {
            live->wall_shade = static_cast<std::int8_t*>(CallocMem(shade.size(), 1));
            std::memcpy(live->wall_shade, shade.data(), shade.size());
        }
        if (rotator) {
            live->rotator = static_cast<ROTATOR*>(CallocMem(sizeof(ROTATOR), 1));
            *live->rotator = rot;
            auto copy = [](const std::vector<std::int32_t>& v) {
                // Room for at least one value, so a rotator with a wall count of 0 asks for four
                // bytes and not for none.
                auto* p = static_cast<std::int32_t*>(CallocMem(std::max<std::size_t>(v.size(), 1) * 4, 1));
                std::copy(v.begin(), v.end(), p);
                return p;
            };
            if (has_x) live->rotator->start_x = copy(xs);
            if (has_y) live->rotator->start_y = copy(ys);
        }
        User[i] = live;
    }
    return true;
}

bool LoadMechanisms(Load& l) {
    static std::vector<std::uint8_t> buffer;
    static SECTOR_OBJECT so[MAX_SECTOR_OBJECTS];
    buffer.assign(FileSize<SECTOR_OBJECT>() * MAX_SECTOR_OBJECTS, 0);
    if (!GetBlock(l.f, buffer.data(), buffer.size())) return false;
    // One reader runs through the whole block: its position carries on from each object to the
    // next.
    Reader r{buffer.data()};
    for (SECTOR_OBJECT& s : so)
        Visit(r, s);
    for (SECTOR_OBJECT& s : so) {
        // Read before the test for an unused object, because the save writes references for unused
        // ones too. Skipping them would put the stream out of step.
        SectorObjectRefs(l.refs, s);
        if (!l.refs.ok) return false;
        if (!SO_IN_USE(s)) continue;
        for (std::int16_t n : s.sector_nums)
            if (!InRange(n, -1, l.sectors)) return Fail("a sector object's sector is out of range%s");
        for (std::int16_t n : s.sprite_nums)
            if (!InRange(n, -1, MAXSPRITES)) return Fail("a sector object's sprite is out of range%s");
        if (!InRange(s.track, -1, MAX_TRACKS) || !InRange(s.mid_sector, -1, l.sectors) ||
            !InRange(s.op_main_sector, -1, l.sectors) || !InRange(s.clip_point_count, 0, MAX_CLIPBOX + 1))
            return Fail("a sector object's numbers are out of range%s");
    }
    static SINE_WAVE_FLOOR swf[MAX_SINE_WAVE][MAX_SINE_WAVE_SECTORS];
    static SINE_WALL sw[MAX_SINE_WALL][MAX_SINE_WALL_POINTS];
    static SPRING_BOARD sb[MAX_SPRING_BOARD];
    std::int32_t bounds[4];
    if (!GetBlock(l.f, swf, sizeof swf) || !GetBlock(l.f, sw, sizeof sw) || !GetBlock(l.f, sb, sizeof sb) ||
        !GetValue(l.f, bounds[0]) || !GetValue(l.f, bounds[1]) || !GetValue(l.f, bounds[2]) ||
        !GetValue(l.f, bounds[3]))
        return false;
    for (auto& row : swf)
        for (SINE_WAVE_FLOOR& s : row)
            if (!InRange(s.sector, -1, l.sectors))
                return Fail("a sine-wave floor's sector is out of range%s");
    for (auto& row : sw)
        for (SINE_WALL& s : row)
            if (!InRange(s.wall, -1, l.walls)) return Fail("a sine wall is out of range%s");
    for (SPRING_BOARD& s : sb)
        if (!InRange(s.sector, -1, l.sectors)) return Fail("a springboard's sector is out of range%s");
    static TRACK tracks[MAX_TRACKS];
    buffer.assign(FileSize<TRACK>() * MAX_TRACKS, 0);
    if (!GetBlock(l.f, buffer.data(), buffer.size())) return false;
    Reader tr{buffer.data()};
    for (TRACK& t : tracks)
        Visit(tr, t);
    static std::vector<std::vector<TRACK_POINT>> points(MAX_TRACKS);
    for (std::size_t t = 0; t < MAX_TRACKS; ++t) {
        std::int16_t n = tracks[t].point_count;
        if (!InRange(n, 0, MAX_TRACK_POINTS + 1)) return Fail("a track's point count is out of range%s");
        // One point more than the count, so that a blank point follows the last one. With 5
        // points, six are held and the sixth is blank.
        points[t].assign(static_cast<std::size_t>(n) + 1, TRACK_POINT{});
        if (!GetBlock(l.f, points[t].data(),
                      sizeof(TRACK_POINT) * static_cast<std::size_t>(std::max<std::int16_t>(n, 1))))
            return false;
        // For an empty track the one point that was read is a filler and is blanked. Otherwise the
        // extra point behind the last real one is.
        if (n == 0)
            points[t][0] = TRACK_POINT{};
        else
            points[t][static_cast<std::size_t>(n)] = TRACK_POINT{};
    }
    // The check ends here. Up to this line nothing but local and static buffers has changed, and
    // what follows cannot fail on the contents of the file.
    if (!l.apply) return true;
    for (std::size_t k = 0; k < MAX_SECTOR_OBJECTS; ++k) {
        SECTOR_OBJECT& s = SectorObject[k];
        s = so[k];
        bool ended = false; // the list of sectors ends at the first -1
        // With the sector numbers 4, 9, -1 the object gets pointers to sectors 4 and 9 and null
        // from the third place on, even if later numbers are not negative.
        for (std::size_t j = 0; j < MAX_SO_SECTOR; ++j) {
            ended = ended || s.sector_nums[j] < 0;
            s.sector_ptrs[j] = ended ? nullptr : &sector[s.sector_nums[j]];
        }
    }
    std::memcpy(SineWaveFloor, swf, sizeof swf), std::memcpy(SineWall, sw, sizeof sw);
    std::memcpy(SpringBoard, sb, sizeof sb);
    x_min_bound = bounds[0], y_min_bound = bounds[1], x_max_bound = bounds[2], y_max_bound = bounds[3];
    for (std::size_t t = 0; t < MAX_TRACKS; ++t) {
        // The copied track has a null points field, which the next line fills with an allocation
        // that includes the blank point at the end.
        Track[t] = tracks[t];
        Track[t].points = static_cast<TRACK_POINT*>(CallocMem(points[t].size() * sizeof(TRACK_POINT), 1));
        std::copy(points[t].begin(), points[t].end(), Track[t].points);
    }
    return true;
}

bool LoadInput(Load& l) {
    // v, sv and av are three values that the save writes as 0. They are read to keep the stream in
    // step and are not used.
    std::int32_t v, sv, av, tics;
    INPUT_PACKET in;
    char name[20];
    std::int16_t peek;
    if (!GetValue(l.f, v) || !GetValue(l.f, sv) || !GetValue(l.f, av) || !GetBlock(l.f, &in, sizeof in) ||
        !GetBlock(l.f, name, sizeof name) || !GetValue(l.f, peek) || !GetValue(l.f, tics))
        return false;
    if (!InRange(peek, 0, l.players)) return Fail("the viewed player is out of range%s");
    if (l.apply) {
        (void)v, (void)sv, (void)av;
        // The viewed player set here does not last: AfterLoad points screenpeek at the local
        // player.
        loc = in, screenpeek = peek, totalsynctics = tics;
        std::memcpy(LevelName, name, sizeof name);
        // The name is later compared as a C string, so the last byte is made 0 whatever the file
        // holds.
        LevelName[sizeof name - 1] = 0;
    }
    return true;
}

bool LoadAnims(Load& l) {
    std::int16_t count;
    if (!GetValue(l.f, count)) return false;
    if (!InRange(count, 0, MAXANIM + 1)) return Fail("the animation count is out of range%s");
    for (std::int16_t a = 0; a < count; ++a) {
        std::uint8_t raw[22];
        if (!GetBlock(l.f, raw, sizeof raw)) return false;
        Reader r{raw};
        ANIM an{};
        // Takes the place of the address in the record. The two pointer slots at the end of the 22
        // bytes are not looked at, since the references behind the record tell the same and more.
        std::int32_t kind = r.get32();
        r.scalar(an.goal), r.scalar(an.speed), r.scalar(an.speed_change);
        std::int32_t* addr = nullptr;
        if (kind == -2 || kind == -3) {
            std::int32_t num, offset;
            if (!GetValue(l.f, num) || !GetValue(l.f, offset)) return false;
            bool user = kind == -2;
            std::int32_t size =
                user ? static_cast<std::int32_t>(sizeof(USER)) : static_cast<std::int32_t>(sizeof(SECT_USER));
            // The mark is looked up only after the number has passed its range test, since the
            // number is the index.
            bool there = user ? InRange(num, 0, MAXSPRITES) && l.has_user[static_cast<std::size_t>(num)]
                              : InRange(num, 0, l.sectors) && l.has_sect_user[static_cast<std::size_t>(num)];
            // The four bytes of the value must lie wholly inside the record and on a multiple of
            // 4. In a USER of 384 bytes the last valid offset is 380, in a SECT_USER of 25 bytes
            // it is 20.
            if (!there || !InRange(offset, 0, size - 3) || offset % 4 != 0)
                return Fail("an animated value's record or offset is out of range%s");
            // During the check the records in User and SectUser are still those of the running
            // game, so an address is formed only when applying. LoadActors and LoadSectorsWalls
            // have replaced them by then.
            if (l.apply) {
                auto* base = user ? reinterpret_cast<std::uint8_t*>(User[num])
                                  : reinterpret_cast<std::uint8_t*>(SectUser[num]);
                addr = reinterpret_cast<std::int32_t*>(base + offset);
            }
        } else {
            void* p = nullptr;
            if (LoadSymDataInfo(l.f, nullptr, sizeof(std::int32_t), &p) != 0) return Fail("%s", SymError);
            // An animation without a value to move is refused, while its callback data may be
            // null.
            if (!p) return Fail("an animation has no value%s");
            addr = static_cast<std::int32_t*>(p);
        }
        l.refs.code(an.callback);
        void* data = nullptr;
        if (l.refs.ok && LoadSymDataInfo(l.f, nullptr, 1, &data) != 0) return Fail("%s", SymError);
        if (!l.refs.ok) return false;
        an.addr = addr, an.callback_data = data;
        if (l.apply) Anim[a] = an;
    }
    // Set in the second pass after the entries are in place. Entries beyond the count keep what
    // they held.
    if (l.apply) AnimCnt = count;
    return true;
}

bool LoadViewState(Load& l) {
    std::int32_t clock, frames, seed, vis, yoffs;
    std::int16_t lookups, normal, bits;
    std::int8_t ptype;
    static std::int16_t sky[MAXPSKYTILES];
    BORDER_INFO border{};
    std::int16_t skip2, skip4, skip8;
    std::uint8_t raw[6];
    if (!GetValue(l.f, clock) || !GetValue(l.f, frames) || !GetValue(l.f, seed) || !GetValue(l.f, lookups) ||
        !GetValue(l.f, normal) || !GetValue(l.f, vis) || !GetValue(l.f, ptype) || !GetValue(l.f, yoffs) ||
        !GetBlock(l.f, sky, sizeof sky) || !GetValue(l.f, bits) || !GetBlock(l.f, raw, sizeof raw))
        return false;
    Reader br{raw};
    Visit(br, border);
    if (!GetValue(l.f, skip2) || !GetValue(l.f, skip4) || !GetValue(l.f, skip8)) return false;
    if (!InRange(bits, 0, 9)) return Fail("the sky is out of range%s");
    if (l.apply) {
        // The saved clock is only passing through: InitTimingVarsAfterLoad later sets totalclock
        // from totalsynctics. The random seed set here is carried across that call.
        totalclock = clock, numframes = frames, randomseed = seed, numpalookups = lookups;
        NormalVisibility = normal, visibility = vis, parallaxtype = ptype, parallaxyoffs = yoffs;
        std::memcpy(pskyoff, sky, sizeof sky);
        pskybits = bits, BorderInfo = border, MoveSkip2 = skip2, MoveSkip4 = skip4, MoveSkip8 = skip8;
    }
    return true;
}

template <class T, std::size_t N>
bool LoadInterpSet(Load& l, T& num, T& start, T (&old)[N], T (&bak)[N], T* (&cur)[N]) {
    static_assert(sizeof(T) <= 4);
    // The counts have the same type as the values, as in the variables they go to: 32 bits for the
    // one set and 16 bits for the short one.
    T n, s;
    static std::vector<T> o, b;
    o.assign(N, 0), b.assign(N, 0);
    if (!GetValue(l.f, n) || !GetValue(l.f, s) || !GetBlock(l.f, o.data(), sizeof(T) * N) ||
        !GetBlock(l.f, b.data(), sizeof(T) * N))
        return false;
    // The count may fill the arrays completely, and the dynamic part may start anywhere from 0 up
    // to the count itself, where it is empty.
    if (!InRange(n, 0, static_cast<std::int32_t>(N) + 1) || !InRange(s, 0, n + 1))
        return Fail("an interpolation count is out of range%s");
    // The references are gathered here and not in cur, so the checking pass leaves the running
    // game's pointers alone. Places from n up stay null and are copied as such.
    std::vector<T*> c(N, nullptr);
    for (std::int32_t i = n - 1; i >= 0; --i) {
        void* p = nullptr;
        if (LoadSymDataInfo(l.f, nullptr, sizeof(T), &p) != 0) return Fail("%s", SymError);
        c[static_cast<std::size_t>(i)] = static_cast<T*>(p);
    }
    if (l.apply) {
        num = n, start = s;
        std::copy(o.begin(), o.end(), old), std::copy(b.begin(), b.end(), bak),
            std::copy(c.begin(), c.end(), cur);
    }
    return true;
}

bool LoadOrgList(Load& l, ORG_TILE* head) {
    // The head linked to itself is the empty ring. It is done only when applying, as the check
    // must not drop the running game's list.
    if (l.apply) head->next = head->prev = head;
    for (std::int16_t n = 0;; ++n) {
        std::int16_t at;
        if (!GetValue(l.f, at)) return false;
        if (at == -1) return true;
        // Positions count up from 0, and the limit keeps a damaged file from growing the list
        // without end.
        if (at != n || n >= MAXWALLS + MAXSECTORS) return Fail("a lock-out list position is wrong%s");
        ORG_TILE t{};
        Reader r{nullptr};
        if (!GetRecord(l.f, t, r)) return false;
        if (!InRange(t.index, 0, MAXWALLS)) return Fail("a lock-out entry is out of range%s");
        if (l.apply) {
            ORG_TILE* tp = InitOrgTile(head);
            // The link slots of the record hold no addresses, so only these two fields are taken
            // over.
            tp->index = t.index, tp->orgpicnum = t.orgpicnum;
        }
    }
}

template <std::size_t N> bool LoadQueue(Load& l, SPRITE_QUEUE_N<N>& q) {
    // Read into a copy and handed over whole after the checks, so the game never holds half a
    // ring.
    SPRITE_QUEUE_N<N> t{};
    if (!GetValue(l.f, t.head) || !GetBlock(l.f, t.slot.data(), sizeof t.slot)) return false;
    // The head is an index into the slots, so it must be below N. A slot may be -1 or a sprite
    // number.
    if (!InRange(t.head, 0, static_cast<std::int32_t>(N)))
        return Fail("a decal ring's head is out of range%s");
    for (std::int16_t s : t.slot)
        if (!InRange(s, -1, MAXSPRITES)) return Fail("a decal ring's sprite is out of range%s");
    if (l.apply) q = t;
    return true;
}

// A boss's sprite number: -1 not found yet, -2 dead, else a sprite in use.
bool LoadBosses(Load& l) {
    std::uint8_t seen[3];
    std::int16_t num[3];
    for (std::uint8_t& x : seen)
        if (!GetValue(l.f, x)) return false;
    for (std::int16_t& b : num) {
        if (!GetValue(l.f, b)) return false;
        // The sign is tested first, because -1 and -2 pass the range but must not be used as an
        // index into in_use.
        if (!InRange(b, -2, MAXSPRITES) || (b >= 0 && !l.in_use[static_cast<std::size_t>(b)]))
            return Fail("a boss's sprite is out of range or free%s");
    }
    if (l.apply) {
        serpwasseen = seen[0], sumowasseen = seen[1], zillawasseen = seen[2];
        std::copy(num, num + 3, BossSpriteNum);
    }
    return true;
}

bool LoadKeptBetweenTics(Load& l) {
    std::vector<std::int32_t> values;
    bool ok = true;
    // Takes each variable by value, so what is read goes into a copy of the right width and the
    // game is not touched. After a failed read the remaining ones are skipped.
    KeptBetweenTics([&](auto x) {
        ok = ok && GetValue(l.f, x);
        values.push_back(x);
    });
    if (!ok || !l.apply) return ok;
    std::size_t n = 0;
    // The second walk takes the variables by reference and visits them in the same order, so the
    // n-th value read goes to the n-th variable.
    KeptBetweenTics([&](auto& x) { x = static_cast<std::remove_reference_t<decltype(x)>>(values[n++]); });
    return true;
}

bool LoadTail(Load& l) {
    if (!LoadOrgList(l, &orgwalllist) || !LoadOrgList(l, &orgwalloverlist) ||
        !LoadOrgList(l, &orgsectorceilinglist) || !LoadOrgList(l, &orgsectorfloorlist))
        return false;
    static std::vector<std::uint8_t> raw;
    raw.assign(FileSize<MIRROR>() * MAXMIRRORS, 0);
    if (!GetBlock(l.f, raw.data(), raw.size())) return false;
    MIRROR m[MAXMIRRORS];
    Reader mr{raw.data()};
    for (MIRROR& x : m)
        Visit(mr, x);
    std::int16_t count;
    std::uint8_t inview;
    if (!GetValue(l.f, count) || !GetValue(l.f, inview)) return false;
    if (!InRange(count, 0, MAXMIRRORS + 1)) return Fail("the mirror count is out of range%s");
    // Only the mirrors in use are checked. Their wall and sector must exist, while camera and
    // camsprite may be -1.
    for (std::int16_t i = 0; i < count; ++i)
        if (!InRange(m[i].mirrorwall, 0, l.walls) || !InRange(m[i].mirrorsector, 0, l.sectors) ||
            !InRange(m[i].camera, -1, MAXSPRITES) || !InRange(m[i].camsprite, -1, MAXSPRITES))
            return Fail("a mirror is out of range%s");
    if (l.apply) std::copy(m, m + MAXMIRRORS, mirror), mirrorcnt = count, mirrorinview = inview;
    if (!LoadQueue(l, StarQueue) || !LoadQueue(l, HoleQueue) || !LoadQueue(l, WallBloodQueue) ||
        !LoadQueue(l, FloorBloodQueue) || !LoadQueue(l, GenericQueue) || !LoadQueue(l, LoKeshsQueue))
        return false;
    std::int32_t play_clock, god;
    std::int16_t killable, secrets, bunnies;
    std::uint8_t rules[20];
    char song[16], map[80];
    static std::uint8_t pal[3][768], options[GS_SAVED];
    static std::int32_t anm[MAXTILES];
    static std::uint8_t walls2d[sizeof show2dwall], sprites2d[sizeof show2dsprite],
        sectors2d[sizeof show2dsector];
    if (!GetValue(l.f, play_clock) || !GetValue(l.f, killable) || !GetBlock(l.f, rules, sizeof rules) ||
        !GetBlock(l.f, song, sizeof song) || !GetBlock(l.f, pal[0], 768) || !GetBlock(l.f, pal[1], 768) ||
        !GetBlock(l.f, pal[2], 768) || !GetBlock(l.f, options, GS_SAVED) || !GetBlock(l.f, anm, sizeof anm) ||
        !GetValue(l.f, secrets) || !GetBlock(l.f, walls2d, sizeof walls2d) ||
        !GetBlock(l.f, sprites2d, sizeof sprites2d) || !GetBlock(l.f, sectors2d, sizeof sectors2d) ||
        !GetValue(l.f, bunnies) || !GetBlock(l.f, map, sizeof map) || !GetValue(l.f, god))
        return false;
    if (!LoadBosses(l) || !LoadKeptBetweenTics(l)) return false;
    // Nothing may follow the last block. This catches a file whose blocks could all be read but
    // which was written with a different layout.
    if (std::fgetc(l.f) != EOF) return Fail("the file goes on after its last block%s");
    if (!l.apply) return true;
    PlayClock = play_clock, TotalKillable = killable, LevelSecrets = secrets, Bunny_Count = bunnies,
    GodMode = god;
    // The rules were read as plain bytes for the check and are taken apart into gNet only now.
    Reader rr{rules};
    Visit(rr, gNet);
    std::memcpy(LevelSong, song, sizeof song);
    LevelSong[sizeof song - 1] = 0;
    std::memcpy(palette, pal[0], 768), std::memcpy(palette_data, pal[1], 768),
        std::memcpy(opalette_data, pal[2], 768);
    // The volumes, the sound switches, the parental lock and its password stay the running program's.
    GAME_OPTIONS keep = gs;
    // Overwrites the first 66 bytes, so BossMusic is untouched. The settings that belong to the
    // running program are then put back from keep, which had to be taken before this line.
    std::memcpy(&gs, options, GS_SAVED);
    gs.MusicVolume = keep.MusicVolume, gs.SoundVolume = keep.SoundVolume, gs.FxOn = keep.FxOn;
    gs.MusicOn = keep.MusicOn, gs.Ambient = keep.Ambient, gs.Kiwi = keep.Kiwi;
    std::memcpy(gs.Rooster, keep.Rooster, sizeof gs.Rooster);
    std::memcpy(picanm, anm, sizeof anm);
    std::memcpy(show2dwall, walls2d, sizeof walls2d), std::memcpy(show2dsprite, sprites2d, sizeof sprites2d);
    std::memcpy(show2dsector, sectors2d, sizeof sectors2d);
    std::memcpy(UserMapName, map, sizeof map);
    UserMapName[sizeof map - 1] = 0;
    return true;
}

// The panel-sprite references become sprites of their lists again.
void RelinkPanels(Load& l) {
    for (std::int16_t i = 0; i < l.players; ++i) {
        PLAYER* pp = &Player[i];
        std::size_t k = 0;
        // The k-th sprite of the rebuilt list gets the k-th stored sibling. This works because
        // LoadPlayers appended the sprites in file order.
        for (PANEL_SPRITE* psp = pp->PanelSpriteList.Next; psp != PanelHead(pp); psp = psp->next, ++k)
            psp->sibling =
                PanelNdxToSprite(pp, static_cast<std::int16_t>(l.siblings[static_cast<std::size_t>(i)][k]));
        const std::vector<std::int32_t>& v = l.player_panels[static_cast<std::size_t>(i)];
        std::size_t n = 0;
        // Hands out the stored references one after another. The assignments below must follow the
        // order of the panel fields in the PLAYER layout; with one left out, all later fields
        // would get their neighbour's sprite.
        auto next = [&] { return PanelNdxToSprite(pp, static_cast<std::int16_t>(v[n++])); };
        pp->CurWpn = next();
        for (PANEL_SPRITE*& p : pp->Wpn)
            p = next();
        pp->Chops = next();
        for (PANEL_SPRITE*& p : pp->InvSprite)
            p = next();
        pp->InvSelectBox = next();
    }
}

bool ReadGame(std::FILE* f, bool apply) {
    // Made anew for each pass, so the counts and marks of the check do not carry over into the
    // second reading.
    Load l{f, apply};
    char descr[80];
    std::int16_t level, skill;
    static std::uint8_t thumb[SAVE_PIC_BYTES];
    // The header as SaveToSlot writes it: 80 bytes of description, the level, the skill and the
    // thumbnail. LoadGameFullHeader reads the same four blocks, so a change here concerns it too.
    if (!GetBlock(f, descr, sizeof descr) || !GetValue(f, level) || !GetValue(f, skill) ||
        !GetBlock(f, thumb, sizeof thumb))
        return false;
    if (!InRange(level, 0, MAX_LEVELS) || !InRange(skill, 0, 4))
        return Fail("the level or skill is out of range%s");
    if (apply) {
        Level = level, Skill = skill;
        std::int16_t tile = ScreenLoadSaveSetup(&Player[myconnectindex]);
        // The picture is copied into the tile between the setup and the unlock, while the tile's
        // memory is held.
        std::memcpy(waloff[tile], thumb, sizeof thumb);
        ScreenTileUnLock();
    }
    // The order is that of the file, and later steps also rely on earlier ones: players before
    // sectors before sprites before actors before animations. A step that fails stops the chain,
    // as the stream is then out of step.
    if (!LoadConnections(l) || !LoadPlayers(l) || !LoadSectorsWalls(l) || !LoadSprites(l) || !LoadActors(l) ||
        !LoadMechanisms(l) || !LoadInput(l) || !LoadAnims(l) || !LoadViewState(l))
        return false;
    if (!LoadInterpSet(l, numinterpolations, startofdynamicinterpolations, oldipos, bakipos, curipos) ||
        !LoadInterpSet(l, short_numinterpolations, short_startofdynamicinterpolations, short_oldipos,
                       short_bakipos, short_curipos) ||
        !LoadTail(l))
        return false;
    // Comes last, when the players and their lists are complete. Until then the panel pointers of
    // the loaded players are null.
    if (apply) RelinkPanels(l);
    return true;
}

bool LoadSymTables() {
    // Both tables are needed before the first reference is written or read. A table with no
    // entries counts as a failure, just like a missing file.
    return LoadSymTable("qxdata.sym", &SymTableData, &SymCountData) > 0 &&
           LoadSymTable("qxcode.sym", &SymTableCode, &SymCountCode) > 0;
}

void SlotName(char (&name)[32], std::int16_t slot) {
    // PickMod leads the name, so its values have separate sets of slots: with 0, slot 3 is
    // 0game3.sav, and with 1 it is 1game3.sav.
    std::snprintf(name, sizeof name, "%dgame%d.sav", PickMod, slot);
}

// The whole slot file, or empty when it cannot be read.
bool ReadSlot(std::int16_t slot, std::vector<std::uint8_t>& bytes) {
    char name[32];
    SlotName(name, slot);
    int handle = kopen4load(name, 0);
    if (handle < 0) return false;
    std::int32_t length = kfilelength(handle);
    // A negative length gives an empty buffer here and fails the test below. The handle is closed
    // in either case, as the result is returned only after that.
    bytes.assign(static_cast<std::size_t>(std::max(length, 0)), 0);
    bool ok = length >= 0 && kread(handle, bytes.data(), length) == length;
    kclose(handle);
    return ok;
}

void AfterLoad() {
    // The tiles are cached again only if the loaded level is not the one cached last. Upper and
    // lower case do not matter.
    if (strcasecmp(LevelName, CacheLastLevel) != 0) {
        SetupPreCache();
        DoTheCache();
    }
    // Must follow the load, because it saves the loaded clock values from being reset.
    InitTimingVarsAfterLoad();
    InitNetVars();
    SetupAspectRatio();
    PLAYER* pp = &Player[myconnectindex];
    SetRedrawScreen(pp);
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), pp->temp_pal);
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette);
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette_data);
    screenpeek = myconnectindex;
    PlayingLevel = Level;
    if (gs.MusicOn) {
        // sizeof stands for the number of tracks, which holds only while an entry is one byte. A
        // level outside the table falls through to the level's song.
        if (gs.PlayCD && Level >= 0 && Level < static_cast<std::int16_t>(sizeof RedBookSong)) {
            CDAudio_Play(RedBookSong[Level], 1);
            CDAudio_SetVolume(static_cast<std::uint8_t>(gs.MusicVolume));
        } else {
            PlaySong(LevelSong);
            MUSIC_SetVolume(gs.MusicVolume);
        }
    }
    if (gs.Ambient) StartAmbientSound();
    FX_SetVolume(gs.SoundVolume);
    // Follows the chain of players to its end at -1. The talk state in the file refers to a sound
    // of the session that was saved, which is not playing now, so it is cleared.
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        Player[i].Talking = 0, Player[i].TalkSound = -1, Player[i].TalkVoice = -1;
        Player[i].FlashColor = 0;
    }
    NewGame = 0;
    DoPlayerDivePalette(pp);
    DoPlayerNightVisionPalette(pp);
}

} // namespace

void InitTimingVarsAfterLoad() {
    // InitTimingVars sets up the clocks for a fresh start, so the loaded values are put aside here
    // and restored after it. A further value that must survive a load has to be added on both
    // sides of the call.
    std::int32_t play_clock = PlayClock, seed = randomseed, tics = totalsynctics;
    std::int16_t skip2 = MoveSkip2, skip4 = MoveSkip4, skip8 = MoveSkip8;
    InitTimingVars();
    PlayClock = play_clock, randomseed = seed, totalsynctics = tics;
    totalclock = tics; // the clock goes on from the saved tic, which sector objects bob by
    // Equal to totalclock, so no time seems to have passed between the two when the game goes on.
    ototalclock = tics;
    MoveSkip2 = skip2, MoveSkip4 = skip4, MoveSkip8 = skip8;
}

const char* SaveGameError() {
    // Points at the shared buffer, not at a copy: the next save or load changes the text. It is
    // empty when the last one met no fault.
    return SaveError;
}

std::int16_t PanelSpriteToNdx(PLAYER* pp, PANEL_SPRITE* psp) {
    if (!psp) return -1;
    if (psp == PanelHead(pp)) return 9999;
    std::int16_t n = 0;
    // Counts from the head, so the third sprite of the list gives 2. The walk needs the live
    // player, whose head closes the ring.
    for (PANEL_SPRITE* p = pp->PanelSpriteList.Next; p != PanelHead(pp); p = p->next, ++n)
        if (p == psp) return n;
    return -1;
}

PANEL_SPRITE* PanelNdxToSprite(PLAYER* pp, std::int16_t ndx) {
    // Tested before the walk, as no list position stands for the head. A number past the end of
    // the list gives null, like -1.
    if (ndx == 9999) return PanelHead(pp);
    if (ndx < 0) return nullptr;
    std::int16_t n = 0;
    for (PANEL_SPRITE* p = pp->PanelSpriteList.Next; p != PanelHead(pp); p = p->next, ++n)
        if (n == ndx) return p;
    return nullptr;
}

// Writes what follows the header. Each call has its counterpart at the same place in ReadGame, and
// the symbol tables must be loaded before. Only the steps that store symbol references can fail
// here.
int SaveGameBlocks(std::FILE* f) {
    PutValue(f, numplayers), PutValue(f, myconnectindex), PutValue(f, connecthead);
    PutBlock(f, connectpoint2, sizeof(std::int16_t) * MAXPLAYERS);
    if (!SavePlayers(f)) return -1;
    SaveWorldArrays(f);
    if (!SaveActors(f) || !SaveMechanisms(f)) return -1;
    // The sampler keeps no running velocities: their three blocks are zero.
    PutValue<std::int32_t>(f, 0), PutValue<std::int32_t>(f, 0), PutValue<std::int32_t>(f, 0);
    PutBlock(f, &loc, sizeof loc);
    PutBlock(f, LevelName, sizeof LevelName);
    PutValue(f, screenpeek), PutValue(f, totalsynctics);
    if (!SaveAnims(f)) return -1;
    SaveViewState(f);
    if (!SaveInterpolations(f)) return -1;
    SaveTail(f);
    return 0;
}

namespace {

int SaveToSlot(std::int16_t slot) {
    SaveError[0] = 0;
    if (!LoadSymTables()) {
        Fail("the symbol files qxdata.sym and qxcode.sym are missing or empty%s");
        return -1;
    }
    char* image = nullptr;
    std::size_t size = 0;
    // The game is written into memory that grows as needed. image and size are reliable only after
    // the stream is closed, which is why the file is made after fclose, and image must then be
    // freed here.
    std::FILE* f = open_memstream(&image, &size);
    if (!f) {
        FreeSymTables();
        Fail("no memory to save the game%s");
        return -1;
    }
    // A slot outside the table borrows the description of slot 0, so that the index stays inside
    // the array.
    PutBlock(f, SaveGameDescr[slot >= 0 && slot < MAX_SAVE_SLOTS ? slot : 0], 80);
    PutValue(f, Level), PutValue(f, Skill);
    std::int16_t tile = ScreenSaveSetup(&Player[myconnectindex]);
    PutBlock(f, waloff[tile], SAVE_PIC_BYTES);
    ScreenTileUnLock();
    bool ok = SaveGameBlocks(f) == 0;
    // fclose stands on the left so that it runs even when the blocks have failed; the other way
    // round, the stream would stay open.
    ok = std::fclose(f) == 0 && ok;
    FreeSymTables();
    // The slot is replaced whole only once every block is made, so a failure keeps the old game.
    char name[32];
    SlotName(name, slot);
    if (ok) {
        if (int error = dos::replace_file(name, image, size)) Fail("%s", std::strerror(error));
        // SaveError was emptied at the start and ok was still true above, so a text in it now can
        // only come from the replacement of the file.
        ok = SaveError[0] == 0;
    }
    std::free(image);
    return ok ? 0 : -1;
}

int LoadFromSlot(std::int16_t slot) {
    SaveError[0] = 0;
    if (!LoadSymTables()) {
        Fail("the symbol files qxdata.sym and qxcode.sym are missing or empty%s");
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadSlot(slot, bytes) || bytes.empty()) {
        FreeSymTables();
        Fail("the saved game cannot be opened%s");
        return -1;
    }
    // The stream reads straight from bytes, so the vector must live until both passes are done.
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    // The checking pass. If it fails, the function returns with the running level still in place.
    bool ok = f && ReadGame(f, false);
    if (!ok) {
        if (f) std::fclose(f);
        FreeSymTables();
        return -1;
    }
    std::rewind(f);
    // The running level is given up only now, when the file is known to be good. In the menu level
    // there is just the song to stop.
    if (InMenuLevel)
        StopSong();
    else
        TerminateLevel();
    Terminate3DSounds();
    // The result is not looked at, since the same bytes have just passed the same checks. The
    // symbol tables are needed until this has finished, so they are freed after it.
    ReadGame(f, true);
    std::fclose(f);
    FreeSymTables();
    AfterLoad();
    return 0;
}

} // namespace

// A refusal's reason goes to the standard error; the menus show that the operation failed.
int SaveGame(std::int16_t slot) {
    if (SaveToSlot(slot) == 0) return 0;
    std::fprintf(stderr, "Game not saved in slot %d: %s\n", slot, SaveError);
    return -1;
}

int LoadGame(std::int16_t slot) {
    if (LoadFromSlot(slot) == 0) return 0;
    std::fprintf(stderr, "Saved game %d refused: %s\n", slot, SaveError);
    return -1;
}

// Reads just the header of a slot for display and starts no game. It returns the number of the
// tile that holds the thumbnail, or -1, and fills in the outputs only when all four blocks were
// read. descr needs room for 80 characters.
std::int16_t LoadGameFullHeader(std::int16_t slot, char* descr, std::int16_t* level, std::int16_t* skill) {
    std::vector<std::uint8_t> bytes;
    if (!ReadSlot(slot, bytes) || bytes.empty()) return -1;
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!f) return -1;
    char d[80];
    std::int16_t lv = 0, sk = 0;
    static std::uint8_t thumb[SAVE_PIC_BYTES];
    SaveError[0] = 0;
    bool ok =
        GetBlock(f, d, sizeof d) && GetValue(f, lv) && GetValue(f, sk) && GetBlock(f, thumb, sizeof thumb);
    std::fclose(f);
    if (!ok) return -1;
    d[79] = 0;
    std::memcpy(descr, d, sizeof d);
    *level = lv, *skill = sk;
    std::int16_t tile = ScreenLoadSaveSetup(&Player[myconnectindex]);
    // The tile is not unlocked here, so the picture stays in place for the caller that gets its
    // number.
    std::memcpy(waloff[tile], thumb, sizeof thumb);
    return tile;
}

void LoadGameDescr(std::int16_t slot, char* descr) {
    std::vector<std::uint8_t> bytes;
    if (!ReadSlot(slot, bytes) || bytes.empty()) return;
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!f) return;
    char d[80];
    // Only the first block is needed. It uses dfread directly, so an unreadable slot leaves both
    // the error text and the caller's descr as they were.
    if (dfread(d, 80, 1, f) == 1) {
        d[79] = 0;
        std::memcpy(descr, d, sizeof d);
    }
    std::fclose(f);
}
