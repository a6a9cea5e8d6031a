// The sound table: one row per DIGI_SOUND number.
#include "game/front/sounds.h"

// Holds the sound data as plain tables, with no code: voc gives each sound number its row, and the
// lists after it refer to sounds by that number. A sound's number is only its position here, so
// adding or removing a row in the middle would shift the later sounds and make PLocked_Sounds, the
// speech lists and ambarray point at wrong ones; rows named NULL.VOC with zero values keep the
// numbering in place. One file may serve several rows with different settings, as THROW.VOC does
// in rows 2, 23 and 278. The table is not const, so its entries can change at run time.
SOUND_ENTRY voc[DIGI_MAX] = {
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 0
    {"SND001.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 1
    {"THROW.VOC", nullptr, -100, 100, 49, 0, 0, 0}, // 2
    {"STRCLNK.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 3
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 4
    {"SND005.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 5
    {"SND006.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 6
    {"SND007.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 7
    {"SND008.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 8
    {"SND009.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 9
    {"SND010.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 10
    {"RIOTFIR1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 11
    {"SND012.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 12
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 13
    {"EXPMED.VOC", nullptr, -100, 100, 49, 16384, 0, 0}, // 14
    {"RIOTWIZ.VOC", nullptr, 0, 0, 48, 0, 1, 0}, // 15
    {"40MMFIR2.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 16
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 17
    {"40MMEXP2.VOC", nullptr, -100, 100, 49, 16384, 0, 0}, // 18
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 19
    {"GHFIR1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 20
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 21
    {"EXPSML.VOC", nullptr, -100, 100, 49, 16384, 0, 0}, // 22
    {"THROW.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 23
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 24
    {"EXPLRG.VOC", nullptr, -100, 100, 49, 25000, 0, 0}, // 25
    {"STSCAN2.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 26
    {"SND027.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 27
    {"SND028.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 28
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 29
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 30
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 31
    {"RFWIZ.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 32
    {"NAPFIRE.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 33
    {"NAPTWIZ.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 34
    {"NAPPUFF.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 35
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 36
    {"SND037.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 37
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 38
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 39
    {"SND040.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 40
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 41
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 42
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 43
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 44
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 45
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 46
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 47
    {"SND048.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 48
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 49
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 50
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 51
    {"STSPL01.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 52
    {"KEY.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 53
    {"ITEM5A.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 54
    {"ITEMBIG2.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 55
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 56
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 57
    {"SND058.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 58
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 59
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 60
    {"SND061.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 61
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 62
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 63
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 64
    {"SCREAM1.VOC", nullptr, -200, 400, 51, 0, 0, 0}, // 65
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 66
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 67
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 68
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 69
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 70
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 71
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 72
    {"BODY1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 73
    {"HITGRND.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 74
    {"COLEXP.VOC", nullptr, -100, 100, 49, 16384, 0, 0}, // 75
    {"COLSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 76
    {"COLALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 77
    {"COLAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 78
    {"COLPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 79
    {"CGMAT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 80
    {"CGALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 81
    {"CGWHACK.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 82
    {"CGAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 83
    {"CGPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 84
    {"SND085.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 85
    {"CGHIT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 86
    {"CGSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 87
    {"NINAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 88
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 89
    {"NINPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 90
    {"NINSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 91
    {"NINALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 92
    {"NINSHOOT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 93
    {"SND094.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 94
    {"RIPAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 95
    {"RIPALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 96
    {"RIPATCK.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 97
    {"RIPPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 98
    {"RIPSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 99
    {"RIPHRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 100
    {"GRDAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 101
    {"GRDALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 102
    {"GRDPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 103
    {"GRDSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 104
    {"GRDFIR.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 105
    {"GRDAXE.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 106
    {"GRDAXHT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 107
    {"SPAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 108
    {"SPALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 109
    {"SPPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 110
    {"SPSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 111
    {"SPBLADE.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 112
    {"SPELEC.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 113
    {"SPTLPRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 114
    {"AHAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 115
    {"AHSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 116
    {"AHEXP.VOC", nullptr, -100, 100, 49, 16384, 0, 0}, // 117
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 118
    {"HBUZZ.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 119
    {"HSTING.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 120
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 121
    {"HDEATH.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 122
    {"SGAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 123
    {"SGALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 124
    {"SGPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 125
    {"SGSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 126
    {"SGDETH.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 127
    {"SGSWORD.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 128
    {"SGMAGIC.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 129
    {"SGHEADS.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 130
    {"SGTAUNT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 131
    {"LVAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 132
    {"LVSWIM.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 133
    {"LVRISE.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 134
    {"LVALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 135
    {"LVFLAME.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 136
    {"LVMETEOR.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 137
    {"LVMETEXP.VOC", nullptr, -100, 100, 49, 16384, 0, 0}, // 138
    {"LVPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 139
    {"LVSIZZLE.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 140
    {"LVEXPL.VOC", nullptr, -100, 100, 49, 16384, 0, 0}, // 141
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 142
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 143
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 144
    {"SND145.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 145
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 146
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 147
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 148
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 149
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 150
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 151
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 152
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 153
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 154
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 155
    {"SND156.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 156
    {"SND157.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 157
    {"SND158.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 158
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 159
    {"CHNDOOR.VOC", nullptr, 0, 0, 20, 8000, 0, 0}, // 160
    {"SND161.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 161
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 162
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 163
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 164
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 165
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 166
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 167
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 168
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 169
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 170
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 171
    {"SND172.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 172
    {"SND173.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 173
    {"SND174.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 174
    {"DRIP.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 175
    {"SND176.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 176
    {"SND177.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 177
    {"SND178.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 178
    {"SND179.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 179
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 180
    {"EXPSML.VOC", nullptr, -100, 100, 49, 16384, 0, 0}, // 181
    {"EXPMED.VOC", nullptr, -100, 100, 49, 16384, 0, 0}, // 182
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 183
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 184
    {"FIRE1.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 185
    {"SND186.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 186
    {"FBALL1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 187
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 188
    {"SND189.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 189
    {"SND190.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 190
    {"SND191.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 191
    {"SND192.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 192
    {"SND193.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 193
    {"SND194.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 194
    {"SND195.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 195
    {"SPLASH1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 196
    {"SND197.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 197
    {"SND198.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 198
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 199
    {"SND200.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 200
    {"SND201.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 201
    {"SND202.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 202
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 203
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 204
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 205
    {"SND206.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 206
    {"SND207.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 207
    {"SND208.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 208
    {"SND209.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 209
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 210
    {"SND211.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 211
    {"SND212.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 212
    {"VOID3.VOC", nullptr, 0, 0, 47, -8000, 0, 0}, // 213
    {"SND214.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 214
    {"SND215.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 215
    {"SND216.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 216
    {"SND217.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 217
    {"SND218.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 218
    {"SND219.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 219
    {"WOODBRK.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 220
    {"STONEBRK.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 221
    {"SND222.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 222
    {"SND223.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 223
    {"SND224.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 224
    {"SND225.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 225
    {"SND226.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 226
    {"GLASS3.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 227
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 228
    {"SND229.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 229
    {"SND230.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 230
    {"SND231.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 231
    {"SND232.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 232
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 233
    {"SND234.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 234
    {"SND235.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 235
    {"SND236.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 236
    {"SND237.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 237
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 238
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 239
    {"SHOTG1R.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 240
    {"SND241.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 241
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 242
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 243
    {"SND244.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 244
    {"", nullptr, 0, 0, 0, 0, 0, 0}, // 245
    {"SND246.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 246
    {"SND247.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 247
    {"GHOP07.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 248
    {"SND249.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 249
    {"SND250.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 250
    {"SND251.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 251
    {"SND252.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 252
    {"SND253.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 253
    {"TAKSAN1.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 254
    {"SND255.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 255
    {"SND256.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 256
    {"SND257.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 257
    {"SND258.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 258
    {"SND259.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 259
    {"SND260.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 260
    {"SND261.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 261
    {"SND262.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 262
    {"SND263.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 263
    {"SND264.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 264
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 265
    {"SND266.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 266
    {"SND267.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 267
    {"", nullptr, 0, 0, 0, 0, 0, 0}, // 268
    {"HSHOT1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 269
    {"SND270.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 270
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 271
    {"HBOMB2.VOC", nullptr, 0, 0, 100, 131072, 0, 0}, // 272
    {"SND273.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 273
    {"SND274.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 274
    {"SND275.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 275
    {"HISS1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 276
    {"CHBNCE1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 277
    {"THROW.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 278
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 279
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 280
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 281
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 282
    {"GASPOP.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 283
    {"40MMBNCE.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 284
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 285
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 286
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 287
    {"TACK1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 288
    {"SND289.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 289
    {"SND290.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 290
    {"SND291.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 291
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 292
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 293
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 294
    {"BIMP01.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 295
    {"SND296.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 296
    {"SND297.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 297
    {"SND298.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 298
    {"SND299.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 299
    {"SND300.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 300
    {"SND301.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 301
    {"SND302.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 302
    {"SND303.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 303
    {"SND304.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 304
    {"SND305.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 305
    {"SND306.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 306
    {"SND307.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 307
    {"SND308.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 308
    {"SND309.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 309
    {"SND310.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 310
    {"COIN.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 311
    {"SND312.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 312
    {"RIP2AMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 313
    {"RIP2ALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 314
    {"RIP2ATCK.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 315
    {"RIP2PAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 316
    {"RIP2SCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 317
    {"RIP2HRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 318
    {"M60.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 319
    {"SUMSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 320
    {"SUMALRT.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 321
    {"SUMAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 322
    {"SUMPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 323
    {"SND324.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 324
    {"SND325.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 325
    {"SND326.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 326
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 327
    {"SND328.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 328
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 329
    {"SND330.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 330
    {"SND331.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 331
    {"SND332.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 332
    {"SND333.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 333
    {"SND334.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 334
    {"SND335.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 335
    {"SND336.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 336
    {"SND337.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 337
    {"SND338.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 338
    {"SND339.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 339
    {"SND340.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 340
    {"SND341.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 341
    {"SND342.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 342
    {"SND343.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 343
    {"SND344.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 344
    {"SND345.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 345
    {"STUPID01.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 346
    {"SND347.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 347
    {"SND348.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 348
    {"SND349.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 349
    {"SND350.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 350
    {"SND351.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 351
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 352
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 353
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 354
    {"FWORKS01.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 355
    {"HIRO03.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 356
    {"NAGA06.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 357
    {"PEARL03.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 358
    {"SND359.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 359
    {"SND360.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 360
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 361
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 362
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 363
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 364
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 365
    {"SND366.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 366
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 367
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 368
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 369
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 370
    {"SND371.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 371
    {"SND372.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 372
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 373
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 374
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 375
    {"TSTICK01.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 376
    {"TSTICK05.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 377
    {"TSTICK07.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 378
    {"TSTICK10.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 379
    {"SND380.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 380
    {"SND381.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 381
    {"SND382.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 382
    {"SND383.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 383
    {"SND384.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 384
    {"SND385.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 385
    {"SND386.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 386
    {"SND387.VOC", nullptr, -200, 200, 51, 0, 0, 0}, // 387
    {"TGSCRM.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 388
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 389
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 390
    {"TGPAIN.VOC", nullptr, -200, 200, 45, 0, 0, 0}, // 391
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 392
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 393
    {"SUMOFART.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 394
    {"GIBS04.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 395
    {"GIBS05.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 396
    {"SND397.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 397
    {"SND398.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 398
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 399
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 400
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 401
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 402
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 403
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 404
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 405
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 406
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 407
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 408
    {"SND409.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 409
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 410
    {"GIBS01.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 411
    {"CHOK01.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 412
    {"SND413.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 413
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 414
    {"SND415.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 415
    {"TCLID01.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 416
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 417
    {"SND418.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 418
    {"PALARM1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 419
    {"SND420.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 420
    {"PROLL1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 421
    {"PROLL2.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 422
    {"PROLL3.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 423
    {"RABATK1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 424
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 425
    {"RABDIE2.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 426
    {"RABDIE3.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 427
    {"RABAMB.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 428
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 429
    {"NINCUT3.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 430
    {"RIPCHST1.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 431
    {"SND432.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 432
    {"SND433.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 433
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 434
    {"METALBRK.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 435
    {"DEBRIBRK.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 436
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 437
    {"SND438.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 438
    {"SND439.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 439
    {"HAHA11.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 440
    {"SND441.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 441
    {"TELEPT02.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 442
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 443
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 444
    {"SND445.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 445
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 446
    {"SND447.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 447
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 448
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 449
    {"SND450.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 450
    {"SND451.VOC", nullptr, 0, 0, 50, 0, 0, 0}, // 451
    {"SND452.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 452
    {"SND453.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 453
    {"SND454.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 454
    {"SND455.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 455
    {"SND456.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 456
    {"SND457.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 457
    {"SND458.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 458
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 459
    {"SND460.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 460
    {"SND461.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 461
    {"SND462.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 462
    {"SND463.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 463
    {"SND464.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 464
    {"SND465.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 465
    {"SND466.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 466
    {"SND467.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 467
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 468
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 469
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 470
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 471
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 472
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 473
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 474
    {"SND475.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 475
    {"SND476.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 476
    {"SND477.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 477
    {"SND478.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 478
    {"SND479.VOC", nullptr, 0, 0, 30, 8000, 1, 0}, // 479
    {"SND480.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 480
    {"SND481.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 481
    {"SND482.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 482
    {"SND483.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 483
    {"SND484.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 484
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 485
    {"SND486.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 486
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 487
    {"SND488.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 488
    {"SND489.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 489
    {"SND490.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 490
    {"SND491.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 491
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 492
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 493
    {"SND494.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 494
    {"SND495.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 495
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 496
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 497
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 498
    {"SND499.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 499
    {"SND500.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 500
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 501
    {"SND502.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 502
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 503
    {"MSG9.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 504
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 505
    {"SND506.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 506
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 507
    {"SND508.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 508
    {"SND509.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 509
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 510
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 511
    {"SND512.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 512
    {"SND513.VOC", nullptr, -200, 200, 30, -16000, 0, 0}, // 513
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 514
    {"SND515.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 515
    {"SND516.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 516
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 517
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 518
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 519
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 520
    {"SND521.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 521
    {"SND522.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 522
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 523
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 524
    {"SND525.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 525
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 526
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 527
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 528
    {"SND529.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 529
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 530
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 531
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 532
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 533
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 534
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 535
    {"SND536.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 536
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 537
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 538
    {"SND539.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 539
    {"SND540.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 540
    {"SND541.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 541
    {"SND542.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 542
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 543
    {"SND544.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 544
    {"SND545.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 545
    {"SND546.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 546
    {"SND547.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 547
    {"SND548.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 548
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 549
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 550
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 551
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 552
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 553
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 554
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 555
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 556
    {"SND557.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 557
    {"SND558.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 558
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 559
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 560
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 561
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 562
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 563
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 564
    {"SND565.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 565
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 566
    {"SND567.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 567
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 568
    {"SND569.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 569
    {"SND570.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 570
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 571
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 572
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 573
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 574
    {"SND575.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 575
    {"SND576.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 576
    {"SND577.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 577
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 578
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 579
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 580
    {"SUMO058.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 581
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 582
    {"SND583.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 583
    {"Z16004.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 584
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 585
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 586
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 587
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 588
    {"SND589.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 589
    {"Z17010.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 590
    {"Z17052.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 591
    {"Z17025.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 592
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 593
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 594
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 595
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 596
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 597
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 598
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 599
    {"SND600.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 600
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 601
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 602
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 603
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 604
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 605
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 606
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 607
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 608
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 609
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 610
    {"SND611.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 611
    {"SND612.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 612
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 613
    {"SND614.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 614
    {"ZWALK5.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 615
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 616
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 617
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 618
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 619
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 620
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 621
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 622
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 623
    {"NULL.VOC", nullptr, 0, 0, 0, 0, 0, 0}, // 624
    {"SND625.VOC", nullptr, -100, 100, 40, 0, 0, 0}, // 625
};

// Sounds never played while the parental lock is on.
const std::int32_t PLocked_Sounds[NUM_PLOCKED_SOUNDS] = {
    483, 328, 334, 335, 338, 478, 450, 454, 452, 453, 456, 457, 458, 455, 460, 462, 461, 464, 466, 465, 467, 463, 342, 371, 254, 347, 350, 432, 488, 489, 490, 76, 339, 499, 500, 506, 479, 480, 481, 482, 78, 600, 467, 548, 547, 544, 546, 545, 542, 541, 540, 539, 536, 529, 525, 522, 521, 515, 516, 612, 611, 589, 625, 570, 569, 567, 565, 558, 557};

// The player's speech.
const std::int32_t PlayerPainVocs[5] = {256, 257, 258, 259, 260};
// Runs parallel to PlayerPainVocs: both have five entries, so an index from 0 to 4 suits either.
// Rows 383 to 387 carry the same settings in voc as rows 256 to 260, and only the files differ.
const std::int32_t PlayerLowHealthPainVocs[5] = {383, 384, 385, 386, 387};
// The position in this list is not in step with the sound number: 440 stands between 336 and 337,
// and 441 between 343 and 344. Index 16 therefore gives 440 and index 17 gives 337, so a sound
// can't be worked out from its index by adding a base. Several entries, such as 254, 334 and 347,
// are also in PLocked_Sounds, so the parental lock applies to part of this list and not to the
// whole of it.
const std::int32_t TauntAIVocs[33] = {246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 331, 332, 333, 334, 335, 336, 440, 337, 338, 339, 340, 341, 342, 343, 441, 344, 345, 346, 347, 348, 349, 350, 351};
// 331 and 333 are in TauntAIVocs too, so a change to either row in voc is heard in both uses. The
// order is not numeric: index 1 is 439 and index 2 is 438.
const std::int32_t PlayerGetItemVocs[5] = {267, 439, 438, 331, 333};
// These rows follow directly on those of PlayerPainVocs and have the same settings in voc, but
// they form a list of their own with three entries, so an index made for the pain lists can run
// past its end.
const std::int32_t PlayerYellVocs[3] = {261, 262, 263};

// Ambient numbers: the sound, the flags ORed into the entry, the repeat range of a timed sound.
const AMBIENT_ENTRY ambarray[MAX_AMBIENT_SOUNDS] = {
    {0, 158, 0x08, 0},
    {1, 161, 0x08, 0},
    {2, 173, 0x00, 0},
    {3, 174, 0x20, 120},
    {4, 175, 0x28, 240},
    {5, 176, 0x00, 0},
    {6, 177, 0x00, 0},
    {7, 178, 0x00, 0},
    {8, 179, 0x00, 0},
    {9, 185, 0x00, 0},
    {10, 186, 0x00, 0},
    {11, 190, 0x20, 1440},
    {12, 191, 0x00, 0},
    {13, 193, 0x00, 0},
    {14, 194, 0x00, 0},
    {15, 195, 0x00, 0},
    {16, 197, 0x00, 0},
    {17, 198, 0x00, 0},
    {18, 200, 0x00, 0},
    {19, 206, 0x28, 720},
    {20, 208, 0x08, 0},
    {21, 211, 0x00, 0},
    {22, 212, 0x00, 0},
    {23, 213, 0x00, 0},
    {24, 214, 0x00, 0},
    {25, 215, 0x00, 0},
    {26, 216, 0x00, 0},
    {27, 217, 0x00, 0},
    {28, 218, 0x00, 0},
    {29, 219, 0x28, 240},
    {30, 220, 0x20, 1440},
    {31, 221, 0x00, 0},
    {32, 0, 0x00, 0},
    {33, 0, 0x00, 0},
    {34, 0, 0x00, 0},
    {35, 0, 0x00, 0},
    {36, 0, 0x00, 0},
    {37, 0, 0x00, 0},
    {38, 0, 0x00, 0},
    {39, 0, 0x00, 0},
    {40, 156, 0x00, 0},
    {41, 157, 0x00, 0},
    {42, 172, 0x00, 0},
    {43, 189, 0x00, 0},
    {44, 192, 0x00, 0},
    {45, 222, 0x00, 0},
    {46, 223, 0x00, 0},
    {47, 224, 0x00, 0},
    {48, 225, 0x00, 0},
    {49, 226, 0x00, 0},
    {50, 229, 0x00, 0},
    {51, 230, 0x00, 0},
    {52, 231, 0x00, 0},
    {53, 232, 0x00, 0},
    {54, 234, 0x00, 0},
    {55, 235, 0x00, 0},
    {56, 296, 0x20, 540},
    {57, 297, 0x20, 720},
    {58, 298, 0x20, 720},
    {59, 299, 0x20, 720},
    {60, 300, 0x20, 720},
    {61, 301, 0x20, 720},
    {62, 302, 0x20, 360},
    {63, 303, 0x20, 720},
    {64, 304, 0x20, 1440},
    {65, 305, 0x20, 1440},
    {66, 306, 0x20, 540},
    {67, 307, 0x20, 720},
    {68, 308, 0x20, 60},
    {69, 309, 0x20, 360},
    {70, 310, 0x20, 1440},
    {71, 397, 0x20, 120},
    {72, 398, 0x20, 120},
    {73, 409, 0x00, 0},
    {74, 413, 0x20, 1440},
    {75, 415, 0x20, 1440},
    {76, 432, 0x00, 0},
    {77, 475, 0x00, 0},
    {78, 479, 0x00, 0},
    {79, 491, 0x20, 120},
    {80, 509, 0x20, 120},
    {81, 512, 0x20, 360},
    {82, 513, 0x20, 1440},
};
